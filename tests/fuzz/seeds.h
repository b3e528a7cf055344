#pragma once
// Hand-written starting inputs for each fuzz target: valid ones, and cut-off, garbage, huge
// numbers, deep nesting, wrong kinds, NUL bytes and very long lines. They seed the fuzzers'
// corpora, and the test program runs them and their mutations through every target.
#include <string>
#include <vector>

namespace hp::fuzz {

// The seeds of the target called `target` (its name in targets()); none for an unknown name.
// A few come from the built game data (the real product settings, a real sound file) when it
// can be read.
std::vector<std::string> seeds(const std::string& target);

// How many mutations of its seeds the test program feeds a target: fewer where one input costs
// a game start-up or synced file writes.
int corpus_mutations(const std::string& target);

// Text nested `depth` times: "[[[...]]]".
std::string nested(int depth);

}  // namespace hp::fuzz
