// The manifest of a language-pack source. An accepted manifest names every pack by a two-letter
// code once, with a version from 1, and every file once, by a path that stays inside its pack's
// folder, with a size under the limit and a hash of 64 lowercase hex digits.
#include <set>
#include <string>

#include "services/outside/pack_manifest.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {

int pack_manifest(const uint8_t* data, size_t size) {
  const std::string text = as_text(data, size);
  std::string error;
  const std::optional<PackManifest> m = parse_pack_manifest(text, error);
  if (!m) {
    expect(!error.empty(), "a refused manifest says why");
    return 0;
  }
  std::set<std::string> names;
  for (const PackEntry& p : m->packs) {
    expect(pack_name_ok(p.name), "pack name \"" + printable(p.name) + "\" accepted");
    expect(names.insert(p.name).second, "pack \"" + p.name + "\" accepted twice");
    expect(p.version >= 1, "a version under 1 accepted");
    std::set<std::string> paths;
    for (const PackFileEntry& f : p.files) {
      expect(pack_path_problem(f.path).empty(), "path \"" + printable(f.path) + "\" accepted");
      expect(paths.insert(f.path).second, "path \"" + printable(f.path) + "\" accepted twice");
      expect(f.size <= PackManifest::kMaxFileSize, "a size over the limit accepted");
      expect(f.sha256.size() == 64, "a short hash accepted");
    }
  }
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::pack_manifest(data, size);
}
#endif
