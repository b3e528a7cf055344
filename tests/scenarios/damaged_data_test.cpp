// The game's own data damaged on the disk: a picture, its description or the sound catalogue
// of the wrong kind or out of range. The game names the file, treats it like a missing one and
// plays on; a button whose picture is broken wears the placeholder and still answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "core/swap_room.h"
#include "runtime/audio.h"
#include "runtime/image.h"
#include "tests/runtime/scratch_dir.h"
#include "tests/support/scenario.h"
#include "ui/btnGame1.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the readers, case by case

// A reader's case: its input, and a part of the problem it names (empty: accepted).
struct ReadCase {
  const char* name;
  const char* input;
  const char* problem;
};
// gtest finds this overload by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the raw bytes of the pointers.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
// gtest builds the full test name from this text, so within a suite each name must be unique and
// made of letters, digits or underscores.
std::string case_name(const ::testing::TestParamInfo<ReadCase>& info) {
  return info.param.name;
}

// An accepted case reads; a refused one reads nothing and names its problem.
void expect_outcome(bool read, const std::string& problem, const ReadCase& c) {
  // The empty string is the mark of an accepted case. The reader's own problem text is printed
  // when such a case fails, which tells why it was refused.
  if (std::string(c.problem).empty()) {
    EXPECT_TRUE(read) << problem;
    return;
  }
  EXPECT_FALSE(read);
  // Only a part of the message is compared, so its other words may change freely. Most parts keep
  // the quotes around the member's name, as in "frames", so the message has to quote it the same
  // way.
  EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
}

class SpriteStripTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SpriteStripTest, FramesAndOriginsMustFitThePicture) {
  std::string problem;
  // The picture's size is passed as plain numbers, so no image file is needed. The text goes in
  // unparsed, and the 256 frames of one case are more than either number.
  const bool read = read_sprite_strip(GetParam().input, 200, 50, problem).has_value();
  expect_outcome(read, problem, GetParam());
}

// An empty object is accepted, so no member is required. The values 0, 2.5 and 1e9 are all JSON
// numbers and still refused: a frame count has to be whole, at least one and within a limit,
// besides fitting the picture.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, SpriteStripTest,
    ::testing::Values(ReadCase{"FourFramesWithAnOrigin",
                                R"({"frames": 4, "xorigin": 25, "yorigin": 25})", ""},
                      ReadCase{"NothingSaid", "{}", ""},
                      ReadCase{"FramesAsText", R"({"frames": "20"})", "\"frames\""},
                      ReadCase{"AThousandMillionFrames", R"({"frames": 1e9})", "\"frames\""},
                      ReadCase{"NoFrames", R"({"frames": 0})", "\"frames\""},
                      ReadCase{"HalfAFrame", R"({"frames": 2.5})", "\"frames\""},
                      ReadCase{"MoreFramesThanPixels", R"({"frames": 256})", "do not fit"},
                      ReadCase{"OriginAsText", R"({"xorigin": "mid"})", "\"xorigin\""},
                      ReadCase{"OriginFarAway", R"({"yorigin": 1e300})", "\"yorigin\""},
                      ReadCase{"DoubleDensity", R"({"frames": 2, "density": 2})", ""},
                      ReadCase{"DensityAsText", R"({"density": "2"})", "\"density\""},
                      ReadCase{"NoDensity", R"({"density": 0})", "\"density\""},
                      ReadCase{"NotAnObject", "[4]", "not a JSON object"}),
    case_name);


class SoundEntryTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SoundEntryTest, EveryMemberHasItsKindAndRange) {
  std::string problem;
  // The text is parsed here and not by the reader, so each input has to be valid JSON; a malformed
  // one throws and fails the test. Even the NotAnObject case is valid, being a lone JSON string.
  const auto asset =
      read_sound_entry("fx_pop", nlohmann::json::parse(GetParam().input), problem);
  expect_outcome(asset.has_value(), problem, GetParam());
  // A refused case holds no asset to look into. The expected name is the key passed above, since
  // no entry carries a name of its own.
  if (asset) EXPECT_EQ(asset->name, "fx_pop");
}

// Only "file" is required: one case gives nothing else and is accepted. A path is refused both
// when it climbs out with ".." and when it starts at the root.
INSTANTIATE_TEST_SUITE_P(
    Entries, SoundEntryTest,
    ::testing::Values(
        ReadCase{"AVoiceLine", R"({"file": "sound/a.ogg", "length": 2.5, "kind": "voice"})", ""},
        ReadCase{"OnlyAFile", R"({"file": "sound/a.ogg"})", ""},
        ReadCase{"LengthAsText", R"({"file": "sound/a.ogg", "length": "x"})", "\"length\""},
        ReadCase{"NegativeLength", R"({"file": "sound/a.ogg", "length": -1})", "\"length\""},
        ReadCase{"EndlessLength", R"({"file": "sound/a.ogg", "length": 1e12})", "\"length\""},
        ReadCase{"UnknownKind", R"({"file": "sound/a.ogg", "kind": "loud"})", "\"kind\""},
        ReadCase{"KindAsNumber", R"({"file": "sound/a.ogg", "kind": 2})", "\"kind\""},
        ReadCase{"NoFile", R"({"length": 1})", "\"file\""},
        ReadCase{"FileAsNumber", R"({"file": 7})", "\"file\""},
        ReadCase{"FileOutsideTheData", R"({"file": "../../etc/passwd"})", "outside"},
        ReadCase{"AbsoluteFile", R"({"file": "/etc/passwd"})", "outside"},
        ReadCase{"NotAnObject", R"("sound/a.ogg")", "not an object"}),
    case_name);

// ---------------------------------------------------------------- the game on damaged data

// A copy of the game's data, for one test to damage.
class DamagedData : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = scratch_.path() / "data";
    // The source folder is only read, so damage stays within one test. This overload throws when
    // the copy fails, which gtest reports as a failure before the test body runs.
    fs::copy(HUEPALS_DATA_DIR, data_, fs::copy_options::recursive);
  }
  void put(const std::string& rel, const std::string& text) {
    // The old content is dropped whole, so an empty text leaves a file of zero bytes. The stream
    // is a temporary: it is flushed and closed at the end of this statement, before the game reads
    // the file.
    std::ofstream(data_ / rel, std::ios::binary | std::ios::trunc) << text;
  }
  // On the menu of a device that chose English, with the damaged data.
  bool launch() {
    s.write_file("setting.json", R"({"lang":"en","run":1})");
    Options o = s.options();
    o.data_dir = data_;
    // Arriving in the room is not enough, because the transition entity may still be alive there.
    // The loop below steps until it is gone, so a test starts on a settled menu.
    if (!s.launch(o) || !s.step_until_room("rm_menu", 200)) return false;
    while (s.game().exists<swap_room>()) s.step();
    return true;
  }
  bool said(const std::string& part) {
    for (const std::string& line : testing_support::trace_debug_lines(s.trace_file()))
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  testing_support::ScratchDir scratch_;
  fs::path data_;
  // Declared last and so destroyed first, while the folder objects above still exist.
  Scenario s;
};

struct BrokenPicture {
  const char* name;
  const char* file;
  const char* text;
  const char* message;
};
void PrintTo(const BrokenPicture& c, std::ostream* os) { *os << c.name; }


// The second base adds only GetParam(). TestWithParam would bring in a second ::testing::Test
// beside the one from DamagedData.
class BrokenMenuButton : public DamagedData, public ::testing::WithParamInterface<BrokenPicture> {};

TEST_P(BrokenMenuButton, WearsThePlaceholderAndStillOpensItsGame) {
  const BrokenPicture& c = GetParam();
  // The damage has to be done before launch(), which starts the game on this folder.
  put(c.file, c.text);
  ASSERT_TRUE(launch());
  EXPECT_TRUE(said(c.message)) << "no debug line naming " << c.message;
  Game& g = s.game();
  const btnGame1* button = g.first<btnGame1>();
  ASSERT_NE(button, nullptr);
  // Image ids are compared, so the button must hold the placeholder's own id and not merely a
  // similar picture.
  EXPECT_EQ(button->sprite_index, g.images().sprite(kPlaceholderSprite));
  s.tap(button->x, button->y);
  EXPECT_TRUE(s.step_until_room("rm_g1_fillTruck", 120)) << "still on " << s.room();
}

// The first case breaks the picture and leaves its description alone; the other two break the
// description beside an intact picture. All three must end with the same placeholder.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMenuButton,
    ::testing::Values(
        BrokenPicture{"EmptyPicture", "sprites/spr_btn_game1.png", "",
                      "sprite spr_btn_game1: sprites/spr_btn_game1.png is missing or is not a "
                      "picture; spr_gear stands in"},
        BrokenPicture{"FramesAsText", "sprites/spr_btn_game1.json", R"({"frames": "20"})",
                      "sprite spr_btn_game1: sprites/spr_btn_game1.json: \"frames\""},
        BrokenPicture{"AThousandMillionFrames", "sprites/spr_btn_game1.json",
                      R"({"frames": 1e9})",
                      "sprite spr_btn_game1: sprites/spr_btn_game1.json: \"frames\""}),
    [](const ::testing::TestParamInfo<BrokenPicture>& info) {
      return std::string(info.param.name);
    });

TEST_F(DamagedData, ASoundOfTheWrongKindIsLeftOutAndTheRestPlay) {
  std::ifstream in(data_ / "sound/sounds.json");
  nlohmann::json catalogue = nlohmann::json::parse(in);
  // Closed before put() rewrites the same path, since some systems refuse to replace a file that
  // is still open.
  in.close();
  // Indexing a non-const json object creates a missing key. Without this check a renamed sound
  // would have the test damage an entry it had just invented.
  ASSERT_TRUE(catalogue.contains("menu_snd"));
  catalogue["menu_snd"]["length"] = "x";
  put("sound/sounds.json", catalogue.dump());
  ASSERT_TRUE(launch());
  EXPECT_TRUE(said("\"menu_snd\" \"length\" must be a number"));
  EXPECT_FALSE(s.game().audio().has("menu_snd"));
  // The library keeps object keys sorted, so this is the alphabetically first sound. It has to be
  // a name other than "menu_snd", or this line would contradict the one above.
  EXPECT_TRUE(s.game().audio().has(catalogue.begin().key()));
  s.step(300);
  EXPECT_EQ(s.room(), "rm_menu");
}

}  // namespace
}  // namespace hp::test
