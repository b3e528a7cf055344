#pragma once
// The crash log behind `dlog`: a text file in the private storage area, one line per value.
#include <string>

namespace hp {

class Storage;

class CrashLog {
 public:
  static constexpr const char* kFile = "crash.log";
  explicit CrashLog(Storage* storage = nullptr) : storage_(storage) {}
  void append(const std::string& line);

 private:
  Storage* storage_;
};

}  // namespace hp
