#pragma once
// A small seeded mutator: the same seed always gives the same edits, on every machine (it uses
// its own generator, not the library's distributions), so the test corpus is fixed.
#include <cstdint>
#include <string>

namespace hp::fuzz {

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : state_(seed) {}
  // `bytes` after one to four edits: bit flips, bytes replaced, inserted or deleted, a piece
  // copied elsewhere, a token a parser cares about inserted, the end cut off.
  std::string mutate(std::string bytes);

 private:
  uint64_t next();
  size_t below(size_t n);  // 0 for n == 0
  void edit(std::string& bytes);

  uint64_t state_;
};

// A seed for a name (FNV-1a), so each target gets its own fixed mutations.
uint64_t seed_of(const std::string& name);

}  // namespace hp::fuzz
