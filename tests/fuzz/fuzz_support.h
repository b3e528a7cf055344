#pragma once
// What every fuzz target shares: how a broken expectation is reported, a fresh directory for the
// files a target writes, and ways to cut the fuzzer's bytes into the pieces a parser reads.
//
// A target body runs in two programs: alone under libFuzzer (a broken expectation aborts, so the
// fuzzer keeps the input), and inside the test program, which feeds it a fixed corpus and turns
// each broken expectation into a test failure.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hp::fuzz {

// Receives the description of a broken expectation. Without one, it is printed and the process
// aborts.
using Reporter = void (*)(const std::string& what);
void set_reporter(Reporter reporter);

// Reports `what` unless `holds`; returns `holds`, so a target can stop checking what follows.
bool expect(bool holds, const std::string& what);

// The fuzzer's bytes as text (NUL bytes and invalid UTF-8 included).
std::string as_text(const uint8_t* data, size_t size);
// Pieces of `text` between `separator` bytes (one piece for text without any; empty pieces
// kept), at most `limit` of them: the last piece keeps the rest.
std::vector<std::string> split(std::string_view text, char separator, size_t limit = SIZE_MAX);

// A fresh, empty directory under the system's temporary directory (TMPDIR), removed with
// everything in it when the object goes. Files written by a target go here, never elsewhere.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` as the file `name` (relative to the directory). False when it cannot.
  bool write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// A short printable form of some bytes for a failure message: escapes, and at most `limit`
// characters of them.
std::string printable(std::string_view bytes, size_t limit = 160);

}  // namespace hp::fuzz
