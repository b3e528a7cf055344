/*
 * Supports the target bodies with checks, scratch files and text handling. A failed check goes to
 * the one reporter shared by the whole process, and control then returns to the target, or the
 * process aborts if none is set. Targets usually turn their input into text first, cut it up if
 * needed, and quote it in escaped form when a check fails.
 */
#include "tests/fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>

namespace hp::fuzz {
namespace {

Reporter g_reporter = nullptr;

}  // namespace

void set_reporter(Reporter reporter) {
  g_reporter = reporter;
}

bool expect(bool holds, const std::string& what) {
  if (holds) return true;
  if (g_reporter) {
    g_reporter(what);
    return false;
  }
  // Under libFuzzer an abort is what makes the fuzzer keep the input and show the stack.
  std::fprintf(stderr, "broken expectation: %s\n", what.c_str());
  std::abort();
}

std::string as_text(const uint8_t* data, size_t size) {
  // Empty input may come with a null pointer, so data is not touched then.
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

std::vector<std::string> split(std::string_view text, char separator, size_t limit) {
  std::vector<std::string> pieces;
  // Leaves room for the final piece: "a,b,c" with a limit of 2 gives "a" and "b,c".
  while (pieces.size() + 1 < limit) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  pieces.emplace_back(text);
  return pieces;
}

ScratchDir::ScratchDir() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "huepals-fuzz-XXXXXX").string();
  // mkdtemp() writes the chosen name over the X characters in place. If it fails, path_ stays
  // empty, so write() returns false and the destructor removes nothing.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool ScratchDir::write(const std::string& name, const std::string& bytes) const {
  if (path_.empty()) return false;
  const std::filesystem::path file = path_ / name;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string printable(std::string_view bytes, size_t limit) {
  std::string out;
  for (const char c : bytes) {
    if (out.size() >= limit) {
      out += "... (" + std::to_string(bytes.size()) + " bytes)";
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    // Doubled so that a backslash in the input cannot be mistaken for the start of an escape.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace hp::fuzz
