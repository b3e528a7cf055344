#pragma once
// The language-pack service as the game uses it (the language screen, voice playback).
//
// Operations answer at once from what the service knows (its manifest and the packs on the
// device), never by waiting on a transfer:
//   - list_first("./") gives the first pack name, list_next() each next one, "" after the last;
//   - check(name) gives a JSON text; exactly {"r":"ready"} means the pack is on the device and
//     usable;
//   - start(name) gives a JSON text whose "r" is "start" when a download has begun;
//   - cancel() abandons the download under way.
// A download reports through the world's notification queue: {"id":"remote_assets",
// "status":"download","total_size":T,"downloaded_size":D}, then "complete", or "error".
#include <filesystem>
#include <optional>
#include <string>

namespace hp {

// A file of a usable pack: where it is, and the name the trace gives it ("packs/de/gc_red.ogg").
struct PackFile {
  std::filesystem::path file;
  std::string label;
};

class AssetPackService {
 public:
  virtual ~AssetPackService() = default;
  virtual std::string list_first(const std::string& root) = 0;
  virtual std::string list_next() = 0;
  virtual std::string check(const std::string& name) = 0;
  virtual std::string start(const std::string& name) = 0;
  virtual void cancel() = 0;
  // The file `rel` ("gc_red.ogg") of the pack `name`: an installed pack first, then one built
  // into the game's data; nullopt when neither holds it.
  virtual std::optional<PackFile> locate(const std::string& name, const std::string& rel) const = 0;
};

}  // namespace hp
