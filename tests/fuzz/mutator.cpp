/*
 * Changes a byte string at random but repeatably: mutate makes one to four edits, and every draw
 * for place, length, kind or content steps the same 64-bit state. The result therefore depends on
 * the number and order of the draws, so one draw added or removed shifts all that follow it.
 */
#include "tests/fuzz/mutator.h"

#include <string_view>

namespace hp::fuzz {
namespace {

// Tokens that change how a parser reads what follows them.
constexpr std::string_view kTokens[] = {
    "{",
    "}",
    "[",
    "]",
    "\"",
    ":",
    ",",
    "\n",
    std::string_view("\0", 1),
    "\\",
    "\\u0000",
    "null",
    "true",
    "false",
    "-",
    "-1",
    "0",
    "1e308",
    "1e999",
    "-0",
    "4e-324",
    "9223372036854775808",
    "18446744073709551616",
    "\xff",
    "\xc3",
    " ",
    "\t",
    "\r\n",
    "=",
    "--",
    "x",
    "T",
    "OggS",
    "\x01vorbis",
    "step ",
    "touch down 0 ",
    "touch up 0 ",
    "{\"id\":\"assets_copy\"}",
    "{\"id\":\"remote_config\",\"fetch\":1}",
};

}  // namespace

uint64_t seed_of(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : name) {
    // Without the cast a byte over 0x7f would be negative where char is signed, and the seed would
    // differ between machines.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

uint64_t Mutator::next() {
  // splitmix64
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

size_t Mutator::below(size_t n) {
  return n == 0 ? 0 : static_cast<size_t>(next() % n);
}

std::string Mutator::mutate(std::string bytes) {
  const size_t edits = 1 + below(4);
  for (size_t i = 0; i < edits; ++i) edit(bytes);
  return bytes;
}

void Mutator::edit(std::string& bytes) {
  const size_t at = below(bytes.size() + 1);  // a position, the end included
  const size_t span = 1 + below(16);
  switch (below(8)) {
    case 0:
      if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
      break;
    case 1:
      if (at < bytes.size()) bytes[at] = static_cast<char>(next());
      break;
    case 2:
      // Inserts zero to seven bytes, since a span of 8 or 16 leaves 0. All go in at one place, so
      // the last drawn stands first.
      for (size_t i = 0; i < span % 8; ++i)
        bytes.insert(bytes.begin() + at, static_cast<char>(next()));
      break;
    case 3:
      bytes.erase(at, span);
      break;
    case 4: {
      // On an empty string this is 0, which substr accepts, giving an empty piece. Otherwise the
      // piece has up to 64 bytes.
      const size_t from = below(bytes.size());
      const std::string piece = bytes.substr(from, span * 4);
      bytes.insert(below(bytes.size() + 1), piece);
      break;
    }
    case 5:
    case 6: {
      const std::string_view token = kTokens[below(std::size(kTokens))];
      bytes.insert(at, token.data(), token.size());
      break;
    }
    default:
      bytes.resize(at);
      break;
  }
}

}  // namespace hp::fuzz
