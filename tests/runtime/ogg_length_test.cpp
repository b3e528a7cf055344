/*
 * Checks that ogg_length_seconds derives a length from the last granule position of a Vorbis
 * stream divided by its sample rate, and gives nothing for other input. One test encodes real
 * tones with sox. The others assemble pages by hand with page() and kIdentification, so that
 * single header fields can be varied.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "runtime/audio.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using testing_support::ScratchDir;

// An Ogg page (27 header bytes, one segment of 30) around a packet.
std::string page(const std::string& packet, uint64_t granule = 0, uint8_t serial = 1) {
  // The explicit length keeps the zero byte after "OggS"; the 2 marks the first page of a stream.
  std::string p("OggS\0\x02", 6);
  // The granule position is stored as eight bytes, lowest first.
  for (int i = 0; i < 8; ++i) p += static_cast<char>((granule >> (8 * i)) & 0xFF);
  p += std::string(1, static_cast<char>(serial)) + std::string(3 + 8, '\0');
  p += std::string("\x01\x1e", 2) + packet;
  // Pads the packet with zeros to the 30 bytes its segment declares, and would cut off a longer
  // one.
  p.resize(27 + 1 + 30, '\0');
  return p;
}

// The Vorbis identification header of a mono stream at 44100 Hz.
const std::string kIdentification("\x01vorbis\0\0\0\0\x01\x44\xac\0\0", 16);

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(OggLength, LengthOfAVorbisFile) {
  // The tones come from the sox command, so without it there is nothing to measure.
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  ScratchDir scratch;
  struct Case {
    const char* args;
    double seconds;
  };
  const Case cases[] = {{"-r 44100 -c 1", 1.5}, {"-r 22050 -c 2", 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto file = scratch.path() / "tone.ogg";
    const std::string command = std::string("sox -n ") + c.args + " '" + file.string() +
                                "' synth " + std::to_string(c.seconds) + " sine 440 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto length = ogg_length_seconds(file);
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, c.seconds, 0.005);
  }
}

// 66150 / 44100 gives 1.5 s. A granule of all ones means that no packet ends on the page, and
// counting the page with serial 2 would give 10 s.
TEST(OggLength, TheLastPageThatEndsAPacketOfTheStreamCounts) {
  ScratchDir scratch;
  const auto file = scratch.path() / "x.ogg";
  // After the page at 1.5 s: a page on which no packet ends, then another stream's page.
  write_file(file, page(kIdentification) + page("audio", 44100) + page("audio", 66150) +
                       page("more", ~uint64_t{0}) + page("other", 441000, 2));
  const auto length = ogg_length_seconds(file);
  ASSERT_TRUE(length);
  EXPECT_DOUBLE_EQ(*length, 1.5);
}

TEST(OggLength, NothingForFilesThatAreNotVorbis) {
  ScratchDir scratch;
  EXPECT_FALSE(ogg_length_seconds(scratch.path() / "missing.ogg"));
  // A directory exists but holds no stream, so it gives nothing as well.
  EXPECT_FALSE(ogg_length_seconds(scratch.path()));
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The cut at 36 bytes leaves the 28 header bytes and 8 of the packet, which ends before the
  // sample rate.
  const Case cases[] = {
      {"empty", ""},
      {"text", "just some text that is long enough to hold a header, but it is not"},
      {"opus", page("OpusHead\x01\x02")},
      {"vorbis without rate", page(std::string("\x01vorbis\0\0\0\0\x01\0\0\0\0", 16))},
      {"cut short", page(kIdentification).substr(0, 36)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = scratch.path() / "x.ogg";
    write_file(file, c.bytes);
    EXPECT_FALSE(ogg_length_seconds(file));
  }
  // With the rate given, the same page is a (zero-length) Vorbis stream.
  const auto file = scratch.path() / "x.ogg";
  write_file(file, page(kIdentification));
  // Granule 0 yields a present 0.0, which an empty optional would not equal.
  EXPECT_EQ(ogg_length_seconds(file), 0.0);
}

}  // namespace
}  // namespace hp
