/*
 * Checks Trace by reading its output file back: one JSON object per line, led by the frame and
 * type. The tests compare exact text where member order and number format matter, and parsed JSON
 * where only the values do. Writing takes effect only after a successful open; before that, or
 * after a failed one, the trace stays disabled and drops what it is given.
 */
#include "runtime/trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using testing_support::ScratchDir;

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Trace, EachActIsOneLineLedByFrameAndType) {
  ScratchDir scratch;
  const auto file = scratch.path() / "trace.jsonl";
  {
    // The count of four lines below also proves that open discards this older content.
    std::ofstream(file) << "left from an earlier run\n";
    Trace trace;
    std::string error;
    ASSERT_TRUE(trace.open(file, error)) << error;
    EXPECT_TRUE(trace.enabled());
    trace.write(0, "room_start", {{"room", "rm_menu"}});
    trace.write(12, "sound", {{"asset", "fx_button"}, {"kind", "effect"}, {"file", nullptr}});
    trace.write(13, "ad", {{"call", "show_banner"}, {"args", {1.0, 2.5, "x"}}});
    trace.write(14, "room_end");
    // Read while the trace is still open: every line is flushed as it is written.
    const auto lines = lines_of(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], R"({"frame":0,"type":"room_start","room":"rm_menu"})");
    // Members follow in alphabetical order, not as passed, and a null value is kept.
    EXPECT_EQ(lines[1],
              R"({"frame":12,"type":"sound","asset":"fx_button","file":null,"kind":"effect"})");
    // The double 1.0 comes out as 1, where the JSON library's own dump would give 1.0.
    EXPECT_EQ(lines[2], R"({"frame":13,"type":"ad","args":[1,2.5,"x"],"call":"show_banner"})");
    EXPECT_EQ(lines[3], R"({"frame":14,"type":"room_end"})");
  }
}

TEST(Trace, MembersCannotDisplaceFrameOrTypeAndBadTextIsKept) {
  ScratchDir scratch;
  const auto file = scratch.path() / "trace.jsonl";
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open(file, error)) << error;
  trace.write(3, "debug",
              {{"frame", 99},
               {"type", "other"},
               {"text", std::string("a\xff"
                                    "b")}});
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 1u);
  const auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["frame"], 3);
  EXPECT_EQ(j["type"], "debug");
  // The byte 0xff is not valid UTF-8 and is replaced by U+FFFD, encoded as ef bf bd. The literals
  // are split because "b" would otherwise be read as part of the hex escape.
  EXPECT_EQ(j["text"],
            "a\xef\xbf\xbd"
            "b");
}

TEST(Trace, ClosedTraceWritesNothingAndABadFileIsAnError) {
  Trace trace;
  EXPECT_FALSE(trace.enabled());
  trace.write(1, "debug", {{"text", "dropped"}});
  std::string error;
  EXPECT_FALSE(trace.open("/nonexistent-dir/trace.jsonl", error));
  EXPECT_NE(error.find("/nonexistent-dir/trace.jsonl"), std::string::npos) << error;
  EXPECT_FALSE(trace.enabled());
}

}  // namespace
}  // namespace hp
