/*
 * Builds pack folders on disk whose manifest takes each size and hash from the very content
 * written. A test calls write first, then replaces a file or the manifest alone, so that the two
 * disagree in one chosen place.
 */
#include "tests/support/test_packs.h"

#include <fstream>
#include <sstream>

#include "services/outside/sha256.h"

namespace hp::test {

namespace fs = std::filesystem;

namespace {

void put(const fs::path& file, const std::string& content) {
  // Pack paths may hold subfolders, and opening a stream creates none.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace

void TestPackSource::write(const std::vector<TestPack>& packs) {
  nlohmann::json list = nlohmann::json::array();
  for (const TestPack& p : packs) {
    // Starting from an explicit array makes a pack without files list [] instead of null.
    nlohmann::json files = nlohmann::json::array();
    for (const auto& [path, content] : p.files) {
      put(folder_ / p.name / path, content);
      files.push_back({{"path", path}, {"size", content.size()}, {"sha256", Sha256::of(content)}});
    }
    list.push_back({{"name", p.name}, {"version", p.version}, {"files", files}});
  }
  write_manifest({{"format", 1}, {"packs", list}});
}

nlohmann::json TestPackSource::manifest() const {
  std::ifstream in(folder_ / "manifest.json");
  // Parsing throws when the manifest is missing or is not JSON, so write must have run before.
  return nlohmann::json::parse(in);
}

void TestPackSource::write_manifest(const nlohmann::json& manifest) const {
  write_manifest_text(manifest.dump(1));
}

void TestPackSource::write_manifest_text(const std::string& text) const {
  put(folder_ / "manifest.json", text);
}

void TestPackSource::write_file(const std::string& pack, const std::string& path,
                                const std::string& content) const {
  // The manifest keeps the old size and hash; content of the same length therefore differs from it
  // by hash alone.
  put(folder_ / pack / path, content);
}

std::string english_line(const std::string& line) {
  // A missing line leaves the stream unopened, and the result is then an empty string.
  std::ifstream in(fs::path(HUEPALS_DATA_DIR) / "sound" / ("en_" + line + ".ogg"),
                   std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace hp::test
