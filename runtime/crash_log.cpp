#include "runtime/crash_log.h"

#include "runtime/storage.h"

namespace hp {

// The crash log is written while something already went wrong; it must never add a failure.
void CrashLog::append(const std::string& line) {
  if (!storage_ || storage_->root().empty()) return;
  try {
    storage_->append_line(kFile, line);
  } catch (...) {
  }
}

}  // namespace hp
