/*
 * Keeps a private copy of the real standard output and points descriptor 1 at standard error;
 * answers collect in the buffer until a flush writes them to the copy. The destructor puts the old
 * output back.
 */
#include "platform/driver/protocol_output.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace hp {

ProtocolOutput::ProtocolOutput() {
  // Text buffered before the switch must leave now, or it would come out on standard error.
  std::cout.flush();
  std::fflush(stdout);
  // A number of 3 or more keeps the copy clear of the standard descriptors.
  saved_fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_fd_ < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    error_ = std::string("cannot take over standard output: ") + std::strerror(errno);
    if (saved_fd_ >= 0) close(saved_fd_);
    saved_fd_ = -1;
    stream_.setstate(std::ios::badbit);
    return;
  }
  signal(SIGPIPE, SIG_IGN);
  buffer_.attach(saved_fd_);
}

ProtocolOutput::~ProtocolOutput() {
  stream_.flush();
  if (saved_fd_ < 0) return;
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved_fd_, STDOUT_FILENO);
  // Detached before closing, as the buffer's own destructor syncs once more.
  buffer_.attach(-1);
  close(saved_fd_);
}

bool ProtocolOutput::ok(std::string& error) const {
  error = error_;
  return error_.empty();
}

ProtocolOutput::FdBuffer::int_type ProtocolOutput::FdBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_.push_back(traits_type::to_char_type(c));
  return c;
}

std::streamsize ProtocolOutput::FdBuffer::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<size_t>(n));
  return n;
}

int ProtocolOutput::FdBuffer::sync() {
  return flush_pending() ? 0 : -1;
}

bool ProtocolOutput::FdBuffer::flush_pending() {
  const bool written = write_all(pending_.data(), pending_.size());
  // Dropped even after a failed write, so old text is not sent again.
  pending_.clear();
  return written;
}

bool ProtocolOutput::FdBuffer::write_all(const char* s, size_t n) {
  if (fd_ < 0) return n == 0;
  while (n > 0) {
    const ssize_t w = ::write(fd_, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    s += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace hp
