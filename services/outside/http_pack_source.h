#pragma once
// A pack source at an http(s) address. Each opened file is fetched by libcurl on a worker
// thread of its own; the frame loop takes the bytes that have arrived, a piece at a time, and
// is never made to wait (PackSource). Nothing here touches the world.
//
// Bad networks:
// - a transfer that receives nothing for `stall_seconds` fails, and so does one whose
//   connection drops or whose server answers anything but 200 or 206;
// - closing a file (a cancel, a refused file, the end of the run) stops its transfer at once:
//   the worker is told to stop and joined later, never waited for on the frame thread;
// - the bytes of a file that did not arrive whole are kept in the cache folder, and the next
//   open of the same file asks only for the rest (a Range request, with If-Range so a changed
//   file comes whole); a server without ranges answers with the whole file and it starts
//   afresh. The reader always receives the whole file from its first byte, so its hash is
//   checked over all of it;
// - the manifest of the last whole fetch is kept in the cache folder, so the pack service can
//   answer list and check at once at the next start, before the network has said anything.
//
// The cache folder lies in the private storage area: `<cache>/manifest.json`, and
// `<cache>/partial/<path>` with `<path>.validator` (the ETag or Last-Modified the server gave)
// for each file cut short.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/outside/pack_source.h"

namespace hp {

struct HttpPackSourceSettings {
  long stall_seconds = 15;           // a transfer that receives nothing this long fails
  long connect_timeout_seconds = 15;
  // A file whose bytes pile up past this (the reader takes them slower than they come, or the
  // server sends far more than any pack file holds) fails instead of filling the memory.
  size_t max_buffered_bytes = 64u * 1024 * 1024 + 1;
};

class HttpPackSource : public PackSource {
 public:
  // `base` is the source's address (with or without a final "/"); `cache_dir` a folder of the
  // private storage area of its own.
  HttpPackSource(std::string base, std::filesystem::path cache_dir,
                 HttpPackSourceSettings settings = {});
  ~HttpPackSource() override;
  HttpPackSource(const HttpPackSource&) = delete;
  HttpPackSource& operator=(const HttpPackSource&) = delete;

  std::string where() const override { return base_; }
  std::unique_ptr<PackSourceFile> open(const std::string& rel, std::string& error) override;
  bool immediate() const override { return false; }
  std::optional<std::string> cached(const std::string& rel) const override;

  // Whether `where` names an address this source speaks (http:// or https://).
  static bool speaks(const std::string& where);

  struct Shared;  // one transfer's state, shared with its worker

 private:
  friend class HttpPackFile;
  // Keeps a stopped transfer's worker until it has ended; joins those that have.
  void retire(std::thread worker, std::shared_ptr<Shared> shared);
  void reap(bool wait);

  std::string base_;
  std::filesystem::path cache_dir_;
  HttpPackSourceSettings settings_;
  std::mutex retired_mutex_;
  std::vector<std::pair<std::thread, std::shared_ptr<Shared>>> retired_;
};

}  // namespace hp
