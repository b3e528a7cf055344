#include "runtime/storage.h"

#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hp {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirMode = 0700;
constexpr const char* kProbeFile = ".write-probe";

std::string quoted(const fs::path& p) {
  return "\"" + p.string() + "\"";
}

void set_error(std::string* error, const std::string& what, const fs::path& p, int err) {
  if (error) *error = what + " " + quoted(p) + ": " + std::strerror(err);
}

// Makes every missing directory of `dir`, readable by the user only. 0 or an errno.
int make_dirs(const fs::path& dir) {
  fs::path prefix;
  for (const fs::path& part : dir) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), kDirMode) == 0) continue;
    const int err = errno;
    if (err != EEXIST) return err;
    struct stat st {};
    if (::stat(prefix.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  }
  return 0;
}

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A name no other writer (thread or process) of the same file uses at the same time.
fs::path temp_name(const fs::path& target) {
  static std::atomic<uint64_t> counter{0};
  return target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

int open_temp(const fs::path& target, fs::path& temp) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp = temp_name(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The rename is only durable once the directory entry is; a file system that cannot sync a
// directory still holds the new content, so that is not reported as a failed write.
void sync_dir(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes, syncs and closes `fd`; the errno of the first failure, or 0.
int finish_temp(int fd, const std::string& data) {
  int err = 0;
  if (::fchmod(fd, kFileMode) != 0 || !write_all(fd, data) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// The writer of a temporary file of ours, from its name ".NAME.tmp-PID-N"; 0 for any other name.
pid_t temp_writer(const std::string& name) {
  const size_t mark = name.rfind(".tmp-");
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return 0;
  const std::string rest = name.substr(mark + 5);
  const size_t dash = rest.find('-');
  const auto digits = [](const std::string& t) {
    return !t.empty() && t.size() < 12 &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  if (dash == std::string::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
    return 0;
  return static_cast<pid_t>(std::stoll(rest.substr(0, dash)));
}

// A process that may still be writing the file: alive, and not this one (which has written
// nothing yet when the area is opened, though it may carry the number of a killed run).
bool still_writing(pid_t pid) {
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

int Storage::remove_stale_temporaries() {
  int removed = 0;
  std::error_code ec;
  const auto options = fs::directory_options::skip_permission_denied;
  for (fs::recursive_directory_iterator it(root_, options, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const pid_t writer = temp_writer(it->path().filename().string());
    if (writer <= 0 || still_writing(writer)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool Storage::open(std::string& error) {
  if (root_.empty()) {
    error = "no save directory was given";
    return false;
  }
  const auto fail = [&](const std::string& reason) {
    error = "cannot use the save directory " + quoted(root_) + ": " + reason;
    return false;
  };
  if (const int err = make_dirs(root_); err != 0) return fail(std::strerror(err));
  std::string reason;
  if (!write_atomic(kProbeFile, "", &reason)) return fail(reason);
  if (!remove(kProbeFile)) return fail("cannot remove a test file");
  remove_stale_temporaries();
  return true;
}

std::optional<fs::path> Storage::resolve(const std::string& rel) const {
  if (rel.empty()) return std::nullopt;
  const fs::path p(rel);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
  for (const fs::path& part : p) {
    if (part == "..") return std::nullopt;
  }
  const fs::path normal = p.lexically_normal();
  if (normal.empty() || normal == ".") return std::nullopt;
  return root_ / normal;
}

bool Storage::exists(const std::string& rel) const {
  const auto p = resolve(rel);
  std::error_code ec;
  return p && fs::exists(*p, ec);
}

std::optional<std::string> Storage::read(const std::string& rel) const {
  const auto p = resolve(rel);
  std::error_code ec;
  if (!p || !fs::is_regular_file(*p, ec)) return std::nullopt;
  std::ifstream in(*p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return data.str();
}

std::optional<std::string> Storage::read_first_line(const std::string& rel) const {
  const auto p = resolve(rel);
  std::error_code ec;
  if (!p || !fs::is_regular_file(*p, ec)) return std::nullopt;
  std::ifstream in(*p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  if (in.bad()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool Storage::write_atomic(const std::string& rel, const std::string& data, std::string* error) {
  const auto target = resolve(rel);
  if (!target) {
    if (error) *error = "the path \"" + rel + "\" is outside the save directory";
    return false;
  }
  if (const int err = make_dirs(target->parent_path()); err != 0) {
    set_error(error, "cannot make the folder", target->parent_path(), err);
    return false;
  }
  fs::path temp;
  const int fd = open_temp(*target, temp);
  if (fd < 0) {
    set_error(error, "cannot create a temporary file for", *target, errno);
    return false;
  }
  int err = finish_temp(fd, data);
  if (err == 0 && ::rename(temp.c_str(), target->c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    set_error(error, "cannot write", *target, err);
    return false;
  }
  sync_dir(target->parent_path());
  return true;
}

bool Storage::append_line(const std::string& rel, const std::string& line) {
  const auto target = resolve(rel);
  if (!target || make_dirs(target->parent_path()) != 0) return false;
  struct stat st {};
  const bool is_new = ::stat(target->c_str(), &st) != 0;
  const int fd = ::open(target->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  // One write call, so a concurrent reader sees the line whole or (after a crash) torn at the
  // end, which readers skip.
  const bool ok = write_all(fd, line + "\n") && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok) return false;
  // A new file's directory entry must be durable too, or the whole log could vanish.
  if (is_new) sync_dir(target->parent_path());
  return true;
}

bool Storage::remove(const std::string& rel) {
  const auto target = resolve(rel);
  if (!target) return false;
  if (::unlink(target->c_str()) != 0 && errno != ENOENT) return false;
  sync_dir(target->parent_path());
  return true;
}

bool Storage::rename(const std::string& from, const std::string& to) {
  const auto source = resolve(from);
  const auto target = resolve(to);
  if (!source || !target || make_dirs(target->parent_path()) != 0) return false;
  if (::rename(source->c_str(), target->c_str()) != 0) return false;
  sync_dir(target->parent_path());
  if (source->parent_path() != target->parent_path()) sync_dir(source->parent_path());
  return true;
}

bool Storage::make_dir(const std::string& rel) {
  const auto target = resolve(rel);
  return target && make_dirs(*target) == 0;
}

fs::path Storage::default_root() {
  // Relative values are to be ignored, as the XDG base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "huepals";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "huepals";
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
    return fs::path(pw->pw_dir) / ".local" / "share" / "huepals";
  return fs::path("huepals-data");
}

}  // namespace hp
