#pragma once
// Where language packs come from: a folder (FolderPackSource) or, beside it, an http(s) address.
// A source holds "manifest.json" and each pack's files under "<name>/<path>"
// (services/README.md). The pack service reads through this interface only, a bounded piece at
// a time from the frame loop, so a source must never make it wait: a source whose bytes arrive
// in the background answers "nothing yet" until they do.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace hp {

// One file of the source being read, front to back.
class PackSourceFile {
 public:
  enum class Status { kData, kWaiting, kEnd, kFailed };
  virtual ~PackSourceFile() = default;
  // Appends at most `max` bytes to `out`. kData when some came, kWaiting when none have arrived
  // yet (try again next frame), kEnd once the file has no more, kFailed with `error` set.
  virtual Status read(size_t max, std::string& out, std::string& error) = 0;
};

class PackSource {
 public:
  virtual ~PackSource() = default;
  // Where it is, for log lines: the folder's path or the address.
  virtual std::string where() const = 0;
  // Opens `rel` ("manifest.json", "de/gc_red.ogg"), already checked to be a safe relative path.
  // Null with `error` set when it cannot.
  virtual std::unique_ptr<PackSourceFile> open(const std::string& rel, std::string& error) = 0;
  // True when reads never wait (a folder): the manifest can then be read whole at once.
  virtual bool immediate() const = 0;
  // What a source that waits kept of `rel` from an earlier run (the manifest of its last whole
  // fetch), so the service can answer at once; nothing when it keeps nothing.
  virtual std::optional<std::string> cached(const std::string& rel) const { return std::nullopt; }
};

// Reads a whole file of an immediate source; false with `error` set, also past `max` bytes.
bool read_whole(PackSource& source, const std::string& rel, size_t max, std::string& out,
                std::string& error);

}  // namespace hp
