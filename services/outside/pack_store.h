#pragma once
// The installed language packs, in the folder "packs" of the private storage area:
//
//   packs/<name>            a symbolic link to the version in use: ".v/<name>.<version>"
//   packs/.v/<name>.<ver>/  one folder per installed version, whole and verified
//   packs/.tmp/<name>/      a download under way; never read by anything but the download
//   packs/.<name>.switch    the new link for a moment, while it is swapped in
//
// A pack becomes visible in one atomic step: the link is swapped with renameat2
// (RENAME_EXCHANGE), or renamed into place for a first install, so that a crash at any moment
// leaves either the old version or the new one in use, each whole. Only then are the other
// versions removed. clean() removes what a crash left behind. A plain folder packs/<name>
// (put there by hand) counts as installed at version 0 and is replaced like any version.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hp {

// Makes every missing folder of `dir`, readable by the user only; false with errno set.
bool make_private_dirs(const std::filesystem::path& dir);

class PackStore {
 public:
  explicit PackStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

  const std::filesystem::path& dir() const { return dir_; }
  // The version in use of `name`: nullopt when none is installed, 0 for a plain folder.
  std::optional<int64_t> installed_version(const std::string& name) const;
  // The names of the installed packs, sorted.
  std::vector<std::string> installed() const;
  // The folder of the pack in use (through its link).
  std::filesystem::path pack_dir(const std::string& name) const { return dir_ / name; }

  // Removes unfinished downloads, leftover switch links and versions nothing points to.
  void clean();
  // An empty folder for a new download of `name` (any earlier one is removed); nullopt with a
  // reason when it cannot be made.
  std::optional<std::filesystem::path> begin(const std::string& name, std::string& error);
  // The folder of the download of `name` under way.
  std::filesystem::path download_dir(const std::string& name) const { return temp_dir(name); }
  // Removes the download of `name` under way.
  void abandon(const std::string& name);
  // Makes the finished download of `name` the installed pack at `version`; false with a reason
  // (the old version then stays in use).
  bool commit(const std::string& name, int64_t version, std::string& error);

 private:
  std::filesystem::path temp_dir(const std::string& name) const { return dir_ / ".tmp" / name; }
  std::filesystem::path versions_dir() const { return dir_ / ".v"; }
  // The version folder the link of `name` points to, relative to dir_; empty for none.
  std::string link_target(const std::string& name) const;
  void remove_unused_versions(const std::string& name);

  std::filesystem::path dir_;
};

}  // namespace hp
