#include "runtime/trace.h"

#include <cerrno>
#include <cstring>

#include "runtime/number.h"

namespace hp {
namespace {

// Invalid UTF-8 in a text (a file name, a message) must not stop the trace.
std::string dump(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::open(const std::filesystem::path& file, std::string& error) {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  file_ = std::fopen(file.c_str(), "w");
  if (!file_) {
    error = "cannot write the trace \"" + file.string() + "\": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Trace::write(int64_t frame, const char* type, nlohmann::json members) {
  if (!file_) return;
  normalize_numbers(members);
  // Built by hand so that frame and type lead every line.
  std::string line = "{\"frame\":" + std::to_string(frame) + ",\"type\":" + dump(type);
  if (members.is_object()) {
    for (const auto& [key, value] : members.items()) {
      if (key == "frame" || key == "type") continue;
      line += "," + dump(key) + ":" + dump(value);
    }
  }
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace hp
