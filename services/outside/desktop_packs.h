#pragma once
// The desktop language-pack service: packs described by a source's manifest, downloaded piece
// by piece from the frame loop, verified, and installed into the private storage area
// (PackStore) where voice playback finds them. services/README.md has the formats.
//
// What it knows. At creation it cleans what an earlier crash left and reads the source's
// manifest when the source answers at once (a folder). The list is the manifest's packs in its
// order, then installed packs the manifest does not name. A pack is ready when the version in
// use is the manifest's (or the manifest does not name it), or when the game's data holds it
// built in ("voice/<name>/") and its manifest entry lists no files.
//
// A download. start() reads the manifest again first, so a changed source is seen, then each
// file in the manifest's order into a temporary folder, at most `bytes_per_frame` bytes a frame
// (frame() is called once a frame; no thread). Each file must come to exactly its declared size
// (reading stops there: a longer file is refused) and SHA-256. When every file is right the
// pack is switched in atomically; until then the old version stays in use. The network check
// of the device decides whether a download may start, and a download under way fails when the
// network goes away, as a dropped connection would.
//
// Refusals (a damaged manifest, a bad path or name, a short or long file, a wrong hash, a
// storage failure) end the download with the "error" notification and one log line that says
// why. Nothing unverified is ever used.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/asset_pack_service.h"
#include "services/outside/pack_manifest.h"
#include "services/outside/pack_source.h"
#include "services/outside/pack_store.h"
#include "services/outside/sha256.h"

namespace hp {

struct DesktopPacksSettings {
  size_t bytes_per_frame = 16384;
  // Tests only: asked before each write of a downloaded piece; false makes the write fail as a
  // full disk would.
  std::function<bool()> write_allowed;
};

class DesktopPacks : public AssetPackService {
 public:
  using Post = std::function<void(nlohmann::json)>;
  using Log = std::function<void(const std::string&)>;
  using Online = std::function<bool()>;

  // `packs_dir` is the store's folder ("<save dir>/packs"), `builtin_dir` the game data's
  // built-in packs ("<data>/voice").
  DesktopPacks(std::unique_ptr<PackSource> source, std::filesystem::path packs_dir,
               std::filesystem::path builtin_dir, DesktopPacksSettings settings, Online online,
               Post post, Log log);
  ~DesktopPacks() override;

  std::string list_first(const std::string& root) override;
  std::string list_next() override;
  std::string check(const std::string& name) override;
  std::string start(const std::string& name) override;
  void cancel() override;
  std::optional<PackFile> locate(const std::string& name, const std::string& rel) const override;

  // Moves the download under way on by one frame's worth of bytes.
  void frame();
  bool downloading() const { return transfer_ != nullptr; }
  const PackStore& store() const { return store_; }

 private:
  struct Transfer;
  struct Refresh;
  enum class Step { kMore, kWait, kEnded };
  void read_manifest_at_start();
  bool take_manifest(const std::string& text);
  void step_refresh();
  bool builtin(const std::string& name) const;
  bool ready(const std::string& name) const;
  // One step of the download with at most `budget` bytes (used ones are taken off it).
  Step step_manifest(size_t& budget);
  Step step_file(size_t& budget);
  bool open_file();
  bool write_piece(int fd, std::string_view piece) const;
  // Ends the download well: installs it (unless there is nothing to install) and says so.
  void finish(bool install);
  void fail(const std::string& reason);
  void notify(const std::string& status, nlohmann::json extra = nlohmann::json::object());
  void log(const std::string& line) const;

  std::unique_ptr<PackSource> source_;
  PackStore store_;
  std::filesystem::path builtin_dir_;
  DesktopPacksSettings settings_;
  Online online_;
  Post post_;
  Log log_;

  std::optional<PackManifest> manifest_;
  std::vector<std::string> listing_;
  size_t listed_ = 0;
  std::unique_ptr<Transfer> transfer_;
  std::unique_ptr<Refresh> refresh_;
};

}  // namespace hp
