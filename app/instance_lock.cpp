/*
 * Keeps one run per save folder by holding a flock on an open descriptor, and passes on a later
 * launch's wish to be seen through an empty file beside the lock. take() must succeed before
 * show_asked() can report anything. holder() and ask_to_show() need no object, so a launch that
 * was turned away can use them.
 */
#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace hp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLockFile = "instance.lock";
constexpr const char* kShowRequest = "show-window.request";

}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock::Outcome InstanceLock::take(const fs::path& dir, std::string& error) {
  const fs::path file = dir / kLockFile;
  // Opened without O_TRUNC, since a launch about to find the lock busy must not wipe the holder's
  // process id.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot make the lock file \"" + file.string() + "\": " + std::strerror(errno);
    return Outcome::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close() may change errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Outcome::Busy;
    error = "cannot lock \"" + file.string() + "\": " + std::strerror(err);
    return Outcome::Failed;
  }
  // Who holds it, for the message a later launch gives; the lock itself is what counts.
  const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  fd_ = fd;
  dir_ = dir;
  std::error_code ec;
  fs::remove(dir / kShowRequest, ec);  // left by a launch that came while no game ran
  return Outcome::Taken;
}

std::optional<long> InstanceLock::holder(const fs::path& dir) {
  std::ifstream in(dir / kLockFile);
  long pid = 0;
  if (in >> pid && pid > 0) return pid;
  return std::nullopt;
}

void InstanceLock::ask_to_show(const fs::path& dir) {
  const fs::path file = dir / kShowRequest;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

bool InstanceLock::show_asked() {
  if (fd_ < 0) return false;
  std::error_code ec;
  // remove() is true only when the file was there, so several requests between two calls count as
  // one.
  return fs::remove(dir_ / kShowRequest, ec);
}

}  // namespace hp
