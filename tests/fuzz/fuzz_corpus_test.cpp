// Every fuzz target on a fixed corpus: its hand-written seeds and a fixed set of mutations of
// them. The fuzzers themselves need clang (HUEPALS_FUZZ); this keeps every target's
// expectations checked in the ordinary build, and replays what a fuzzer found once it is a seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/mutator.h"
#include "tests/fuzz/seeds.h"

namespace hp::fuzz {
namespace {

std::vector<std::string>& broken() {
  static std::vector<std::string> list;
  return list;
}

void note_broken(const std::string& what) {
  broken().push_back(what);
}

std::vector<std::string> corpus(const std::string& target) {
  std::vector<std::string> inputs = seeds(target);
  const size_t hand_written = inputs.size();
  Mutator mutator(seed_of(target));
  for (int i = 0; i < corpus_mutations(target); ++i)
    inputs.push_back(mutator.mutate(inputs[i % hand_written]));
  return inputs;
}

class FuzzCorpus : public ::testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    broken().clear();
    set_reporter(note_broken);
  }
  void TearDown() override { set_reporter(nullptr); }
};

TEST_P(FuzzCorpus, EveryInputKeepsTheTargetsExpectations) {
  const Target target = GetParam();
  const std::vector<std::string> inputs = corpus(target.name);
  ASSERT_GE(inputs.size(), 10u) << "no seeds for " << target.name;
  int failing = 0;
  for (size_t i = 0; i < inputs.size() && failing < 5; ++i) {
    const std::string& input = inputs[i];
    broken().clear();
    target.run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    if (broken().empty()) continue;
    ++failing;
    std::string all;
    for (const std::string& what : broken()) all += "\n  " + what;
    ADD_FAILURE() << target.name << " input " << i << " (" << printable(input, 400) << "):" << all;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::ValuesIn(targets().begin(), targets().end()),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hp::fuzz
