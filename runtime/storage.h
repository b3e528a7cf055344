#pragma once
// The private storage area: one directory, readable by the user only. Every write is atomic
// (temporary file in the same directory, flush, fsync, rename, fsync the directory). Paths are
// relative to the area and may not leave it.
#include <filesystem>
#include <optional>
#include <string>

namespace hp {

class Storage {
 public:
  Storage() = default;
  explicit Storage(std::filesystem::path root) : root_(std::move(root)) {}

  // Makes the area (and its parents) if needed and checks it can be written, then removes the
  // temporary files that runs killed in mid-write left behind. On failure returns false with a
  // message naming the directory and the reason.
  bool open(std::string& error);
  // Removes, anywhere in the area, the temporary files of atomic writes (".NAME.tmp-PID-N") whose
  // writer is no longer running; returns how many. Files of any other name are left alone.
  int remove_stale_temporaries();

  const std::filesystem::path& root() const { return root_; }
  // The absolute path of a file in the area; nullopt when `rel` is absolute or leaves the area.
  std::optional<std::filesystem::path> resolve(const std::string& rel) const;

  bool exists(const std::string& rel) const;
  std::optional<std::string> read(const std::string& rel) const;
  // The first line of a text file (without its line break); nullopt when missing.
  std::optional<std::string> read_first_line(const std::string& rel) const;
  // Replaces the file atomically, making its folder when missing. False with a reason.
  bool write_atomic(const std::string& rel, const std::string& data, std::string* error = nullptr);
  // Appends one whole line (a line break is added) and flushes it.
  bool append_line(const std::string& rel, const std::string& line);
  bool remove(const std::string& rel);
  // Renames a file of the area over another atomically (making the target's folder). False
  // when `from` is missing or either path leaves the area.
  bool rename(const std::string& from, const std::string& to);
  bool make_dir(const std::string& rel);

  // The platform's per-user data directory for the game.
  static std::filesystem::path default_root();

 private:
  std::filesystem::path root_;
};

}  // namespace hp
