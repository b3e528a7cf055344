/*
 * Keeps installed packs on disk so that a new version replaces the old one in a single step. Each
 * version lies in a folder such as ".v/de.3", and a symbolic link "de" names the one in use. A
 * caller gets an empty folder from begin(), fills it, then calls commit() to move it into place
 * and switch the link, or abandon() to drop it. The links are the only record of what is
 * installed: the queries read them, and clean() and remove_unused_versions() delete version
 * folders that no link names.
 */
#include "services/outside/pack_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "services/outside/pack_manifest.h"

namespace hp {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kDirMode = 0700;

// Syncing a folder makes renames and new entries in it last through a power cut. It is best
// effort: a failure is not reported.
void sync_dir(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool make_dir(const fs::path& dir, std::string& error) {
  if (make_private_dirs(dir)) return true;
  error = "cannot make \"" + dir.string() + "\": " + std::strerror(errno);
  return false;
}

// "de.3" -> ("de", 3); nullopt for anything else.
std::optional<std::pair<std::string, int64_t>> parse_version_folder(const std::string& folder) {
  if (folder.size() < 4 || folder[2] != '.' || !pack_name_ok(folder.substr(0, 2)))
    return std::nullopt;
  const std::string digits = folder.substr(3);
  // At most 18 digits fit an int64_t, so std::stoll below cannot throw for being out of range.
  if (digits.empty() || digits.size() > 18 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::make_pair(folder.substr(0, 2), std::stoll(digits));
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

}  // namespace

// Makes each missing level in turn ("a", then "a/b"); levels that exist keep their mode. EEXIST
// also comes back for a plain file, hence the last check, which sets errno because make_dir builds
// its message from it.
bool make_private_dirs(const fs::path& dir) {
  fs::path prefix;
  for (const fs::path& part : dir) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), kDirMode) == 0 || errno == EEXIST) continue;
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  errno = ENOTDIR;
  return false;
}

std::string PackStore::link_target(const std::string& name) const {
  std::error_code ec;
  const fs::path link = dir_ / name;
  if (!fs::is_symlink(fs::symlink_status(link, ec))) return "";
  const fs::path target = fs::read_symlink(link, ec);
  return ec ? "" : target.string();
}

// A plain folder counts as version 0, below any version a manifest can carry. A link counts only
// if it leads to an existing folder and its target has the form ".v/<name>.<digits>" with the same
// name: "de" pointing to ".v/de.3" gives 3, while ".v/fr.3" gives nothing.
std::optional<int64_t> PackStore::installed_version(const std::string& name) const {
  if (!pack_name_ok(name)) return std::nullopt;
  std::error_code ec;
  const fs::path link = dir_ / name;
  const fs::file_status st = fs::symlink_status(link, ec);
  if (fs::is_directory(st)) return 0;
  if (!fs::is_symlink(st) || !fs::is_directory(link, ec)) return std::nullopt;
  const std::string target = link_target(name);
  const std::string prefix = ".v/";
  if (target.rfind(prefix, 0) != 0) return std::nullopt;
  const auto parsed = parse_version_folder(target.substr(prefix.size()));
  if (!parsed || parsed->first != name) return std::nullopt;
  return parsed->second;
}

std::vector<std::string> PackStore::installed() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec)) {
    const std::string name = e.path().filename().string();
    if (installed_version(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void PackStore::clean() {
  remove_quietly(dir_ / ".tmp");
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_, ec)) {
    const std::string file = e.path().filename().string();
    if (file.size() > 8 && file[0] == '.' && file.ends_with(".switch")) remove_quietly(e.path());
  }
  for (const fs::directory_entry& e : fs::directory_iterator(versions_dir(), ec)) {
    const std::string folder = e.path().filename().string();
    const auto parsed = parse_version_folder(folder);
    // With "de" linked to ".v/de.4", a leftover "de.3" goes and "de.4" stays. Folders whose names
    // do not parse go too.
    if (!parsed || link_target(parsed->first) != ".v/" + folder) remove_quietly(e.path());
  }
}

std::optional<fs::path> PackStore::begin(const std::string& name, std::string& error) {
  const fs::path tmp = temp_dir(name);
  remove_quietly(tmp);
  if (!make_dir(tmp, error)) return std::nullopt;
  return tmp;
}

void PackStore::abandon(const std::string& name) {
  remove_quietly(temp_dir(name));
}

bool PackStore::commit(const std::string& name, int64_t version, std::string& error) {
  const fs::path tmp = temp_dir(name);
  const std::string folder = name + "." + std::to_string(version);
  const std::string rel_target = ".v/" + folder;
  // Must come before the removal below, which would otherwise delete the files the link is
  // serving.
  if (link_target(name) == rel_target) {
    error = "version " + std::to_string(version) + " of \"" + name + "\" is already in use";
    return false;
  }
  if (!make_dir(versions_dir(), error)) return false;
  const fs::path version_dir = versions_dir() / folder;
  remove_quietly(version_dir);  // an unused leftover of the same version
  sync_dir(tmp);
  if (::rename(tmp.c_str(), version_dir.c_str()) != 0) {
    error =
        "cannot move the download into \"" + version_dir.string() + "\": " + std::strerror(errno);
    return false;
  }
  // Synced before the link is switched, so the link does not reach the disk ahead of the folder it
  // names. If a later step fails, the pack keeps its old version and the moved folder stays
  // unlinked until clean() or a later commit removes it.
  sync_dir(versions_dir());

  const fs::path link = dir_ / name;
  const fs::path next = dir_ / ("." + name + ".switch");
  remove_quietly(next);
  if (::symlink(rel_target.c_str(), next.c_str()) != 0) {
    error = "cannot make the link \"" + next.string() + "\": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  const bool replacing = fs::exists(fs::symlink_status(link, ec));
  // The exchange needs both names to exist, so a first install uses a plain rename. Swapping also
  // works when the old entry is a plain folder, which rename could not replace with a link, and
  // the name is at no moment missing.
  const int moved =
      replacing ? ::renameat2(AT_FDCWD, next.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE)
                : ::rename(next.c_str(), link.c_str());
  if (moved != 0) {
    error = "cannot switch \"" + link.string() + "\" to the new version: " + std::strerror(errno);
    remove_quietly(next);
    return false;
  }
  // The switch is synced before the old version is deleted, so a crash does not bring back a link
  // to a folder that is gone.
  sync_dir(dir_);
  // After an exchange the old link (or a plain folder) sits where the new link was.
  if (replacing) remove_quietly(next);
  remove_unused_versions(name);
  return true;
}

// Touches only this pack's folders. Call it after the switch, since the link decides what stays;
// with no link, all versions of the pack are removed.
void PackStore::remove_unused_versions(const std::string& name) {
  const std::string in_use = link_target(name);
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(versions_dir(), ec)) {
    const std::string folder = e.path().filename().string();
    const auto parsed = parse_version_folder(folder);
    if (parsed && parsed->first == name && ".v/" + folder != in_use) remove_quietly(e.path());
  }
}

}  // namespace hp
