#pragma once
// The trace (--trace FILE): one JSON line per observable act, each with its frame and type.
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace hp {

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  bool open(const std::filesystem::path& file, std::string& error);
  bool enabled() const { return file_ != nullptr; }
  // Writes {"frame":F,"type":T, ...members}; whole-valued reals are written as integers.
  void write(int64_t frame, const char* type, nlohmann::json members = nlohmann::json::object());

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace hp
