// huepals_fuzz_seeds DIR: writes every target's seeds as files DIR/<target>/seed-NNN, the
// starting corpus of each fuzzer. Only the fuzz build makes this program (the test program has
// its own main), hence the guard.
#ifdef HUEPALS_FUZZ_SEED_WRITER
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/seeds.h"

namespace {

bool write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: huepals_fuzz_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const hp::fuzz::Target& target : hp::fuzz::targets()) {
    const std::filesystem::path dir = root / target.name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int n = 0;
    for (const std::string& seed : hp::fuzz::seeds(target.name)) {
      char name[32];
      std::snprintf(name, sizeof name, "seed-%03d", n++);
      if (!write_file(dir / name, seed)) {
        std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
#endif
