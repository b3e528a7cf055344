#pragma once
// Pack sources for tests: a folder with a manifest.json and each pack's files, written from a
// short description, so a test can damage exactly one thing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hp::test {

struct TestPack {
  std::string name;
  int64_t version = 1;
  std::map<std::string, std::string> files;  // path -> content
};

class TestPackSource {
 public:
  explicit TestPackSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }

  // Writes the packs' files and a manifest that describes them truly.
  void write(const std::vector<TestPack>& packs);
  // The manifest as written, to be changed and written back with write_manifest.
  nlohmann::json manifest() const;
  void write_manifest(const nlohmann::json& manifest) const;
  void write_manifest_text(const std::string& text) const;
  // Overwrites one file of a pack without touching the manifest.
  void write_file(const std::string& pack, const std::string& path,
                  const std::string& content) const;

 private:
  std::filesystem::path folder_;
};

// A real Ogg Vorbis voice line from the game's data (its English line), for packs whose lines
// must play.
std::string english_line(const std::string& line);

}  // namespace hp::test
