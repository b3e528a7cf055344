#pragma once
// Under --control, standard output carries the answers and nothing else. ProtocolOutput moves
// the process's standard output aside while it lives: whatever else writes to it (a library,
// a stray print) lands on standard error, and the answers go through stream() to the real
// standard output. A reader that goes away ends the writing (the stream goes bad) instead of
// killing the process with SIGPIPE.
#include <ostream>
#include <streambuf>
#include <string>

namespace hp {

class ProtocolOutput {
 public:
  ProtocolOutput();
  ~ProtocolOutput();
  ProtocolOutput(const ProtocolOutput&) = delete;
  ProtocolOutput& operator=(const ProtocolOutput&) = delete;

  // False with a reason when standard output could not be taken over.
  bool ok(std::string& error) const;
  std::ostream& stream() { return stream_; }

 private:
  // An output buffer writing to one file descriptor.
  class FdBuffer : public std::streambuf {
   public:
    void attach(int fd) { fd_ = fd; }
    ~FdBuffer() override { sync(); }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    bool flush_pending();
    bool write_all(const char* s, size_t n);
    int fd_ = -1;
    std::string pending_;
  };

  int saved_fd_ = -1;
  std::string error_;
  FdBuffer buffer_;
  std::ostream stream_{&buffer_};
};

}  // namespace hp
