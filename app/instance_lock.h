#pragma once
// One game at a time on one save folder. Two games writing the same settings and analytics
// queue would undo each other's saves, so a run holds an advisory lock (flock) on a file in the
// save folder for as long as it lives; the system drops it when the process ends, however it
// ends, so a crash never leaves the folder locked.
//
// A later launch that finds the lock taken leaves a request beside it; the running game looks
// for that request now and then and brings its window to the front.
#include <filesystem>
#include <optional>
#include <string>

namespace hp {

class InstanceLock {
 public:
  enum class Outcome { Taken, Busy, Failed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of the save folder `dir` (which exists). Busy when another run holds it;
  // Failed, with a reason, when the lock file cannot be made.
  Outcome take(const std::filesystem::path& dir, std::string& error);
  // The process id the holder wrote, when it can be read.
  static std::optional<long> holder(const std::filesystem::path& dir);
  // Asks the run that holds `dir` to show its window.
  static void ask_to_show(const std::filesystem::path& dir);
  // True once for each request a later launch left since the last call.
  bool show_asked();

 private:
  int fd_ = -1;
  std::filesystem::path dir_;
};

}  // namespace hp
