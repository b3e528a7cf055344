// The INI file of the private storage area: what it reads, what it refuses as damaged, and that
// a damaged file is replaced whole once a value is written.
#include "runtime/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/storage.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using testing_support::ScratchDir;

// One readable text. The name becomes the test's name, so it must be unique and hold only letters
// and digits.
struct ReadCase {
  const char* name;
  std::string text;
  double init;  // what [consent] init reads, 0 by default
};
// Failures then show the case's name instead of the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class IniRead : public ::testing::TestWithParam<ReadCase> {};

// The text is read twice: by the parser directly, which must accept it, and from a file through
// Storage, which must give the value.
TEST_P(IniRead, ReadsTheValueOrItsDefault) {
  const auto sections = IniFile::parse(GetParam().text);
  ASSERT_TRUE(sections.has_value());
  ScratchDir dir;
  Storage storage(dir.path());
  std::ofstream(dir.path() / "f") << GetParam().text;
  const IniFile file(storage, "f");
  EXPECT_FALSE(file.damaged());
  // The default passed in is 0, so a missing key, an empty value and a value such as "yes" come
  // back as 0 without the file counting as damaged.
  EXPECT_EQ(file.read_real("consent", "init", 0), GetParam().init);
}

// Spaces around section names, keys and values are dropped, so " [ consent ] " opens the section
// consent. When a key repeats, the later line wins: init=1 followed by init=0 reads 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniRead,
    ::testing::Values(ReadCase{"Plain", "[consent]\ninit=1\n", 1},
                      ReadCase{"SpacesCommentsAndWindowsLineEnds",
                               "; written by the game\r\n\r\n [ consent ] \r\n  init = 1 \r\n", 1},
                      ReadCase{"NoLineBreakAtTheEnd", "[consent]\ninit=1", 1},
                      ReadCase{"OtherSectionsAround", "[a]\nx=2\n[consent]\ninit=1\n[b]\n", 1},
                      ReadCase{"TheLastOfTwoValuesHolds", "[consent]\ninit=1\ninit=0\n", 0},
                      ReadCase{"AKeyMissing", "[consent]\nother=1\n", 0},
                      ReadCase{"AValueThatIsNoNumber", "[consent]\ninit=yes\n", 0},
                      ReadCase{"AnEmptyValue", "[consent]\ninit=\n", 0},
                      ReadCase{"AnEmptyFile", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is a std::string because one case holds a NUL byte, which would end a plain C string
// early.
struct DamagedCase {
  const char* name;
  std::string text;
};
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.name;
}

class IniDamaged : public ::testing::TestWithParam<DamagedCase> {};

// One bad line spoils the whole file, even where a good init=1 stands before it. The next write
// then starts from nothing instead of adding to what was there.
TEST_P(IniDamaged, IsRefusedWholeAndReplacedOnTheNextWrite) {
  EXPECT_FALSE(IniFile::parse(GetParam().text).has_value());
  ScratchDir dir;
  Storage storage(dir.path());
  // Binary mode writes the bytes exactly as the case gives them, line ends included.
  std::ofstream(dir.path() / "consent_info", std::ios::binary) << GetParam().text;
  IniFile file(storage, "consent_info");
  EXPECT_TRUE(file.damaged());
  EXPECT_EQ(file.read_real("consent", "init", 0), 0) << "nothing of a damaged file is believed";
  file.write_real("consent", "init", 1);
  // The file is read back after close(), whose result tells whether the write succeeded.
  ASSERT_TRUE(file.close());
  std::ifstream in(dir.path() / "consent_info");
  std::stringstream text;
  text << in.rdbuf();
  // The exact match shows that no line of the damaged text survives beside the new value.
  EXPECT_EQ(text.str(), "[consent]\ninit=1\n");
}

// The NUL case gives its length, 18: 10 bytes for the section line, 7 for the key line and 1 for
// the NUL, which would be cut off otherwise. The oversized case is well formed, but its comment
// alone has kMaxBytes characters, so the total passes the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniDamaged,
    ::testing::Values(DamagedCase{"AKeyBeforeAnySection", "init=1\n[consent]\n"},
                      DamagedCase{"ALineOfNoKind", "[consent]\ninit=1\ngarbage\n"},
                      DamagedCase{"AnUnclosedSection", "[consent\ninit=1\n"},
                      DamagedCase{"AnEmptySectionName", "[]\ninit=1\n"},
                      DamagedCase{"AnEmptyKey", "[consent]\n=1\n"},
                      DamagedCase{"ANulByte", std::string("[consent]\ninit=1\n\0", 18)},
                      DamagedCase{"AControlCharacterInAValue", "[consent]\ninit=1\x01\n"},
                      DamagedCase{"TornBinary", "\x89PNG\r\n\x1a\n\xff\xfe"},
                      DamagedCase{"TooLarge", "[consent]\ninit=1\n; " +
                                                  std::string(IniFile::kMaxBytes, 'x') + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, AMissingFileOpensEmptyAndIsWrittenOnlyWhenAValueChanges) {
  ScratchDir dir;
  Storage storage(dir.path());
  {
    // Each block ends one IniFile before the next opens the same name, so later reads come from
    // the disk. Reading a default must not count as a change, or this close() would create the
    // file.
    IniFile file(storage, "consent_info");
    EXPECT_FALSE(file.damaged());
    EXPECT_EQ(file.read_real("consent", "init", 0), 0);
    EXPECT_TRUE(file.close());
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "consent_info")) << "nothing was written";
  {
    IniFile file(storage, "consent_info");
    file.write_real("consent", "init", 1);
    file.write_string("consent", "note", "kept");
    ASSERT_TRUE(file.close());
  }
  // A fresh object has only the file to read from, which proves that both values were stored.
  const IniFile again(storage, "consent_info");
  EXPECT_EQ(again.read_real("consent", "init", 0), 1);
  EXPECT_EQ(again.read_string("consent", "note"), "kept");
  // Only the owner may read and write the file: mode 0600, with nothing for group or others.
  EXPECT_EQ(std::filesystem::status(dir.path() / "consent_info").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(IniFile, WhatItWritesReadsBackTheSame) {
  // Covers a space inside a value and an empty value, both of which must survive formatting and
  // parsing.
  const IniFile::Sections sections{{"consent", {{"init", "1"}}}, {"z", {{"a", "x y"}, {"b", ""}}}};
  EXPECT_EQ(IniFile::parse(IniFile::format(sections)), sections);
}

TEST(IniFile, AWriteThatCannotHappenSaysWhy) {
  ScratchDir dir;
  Storage storage(dir.path());
  // A directory already holds the name, so the file cannot be put in place, and close() must
  // return false instead of losing the value silently.
  std::filesystem::create_directory(dir.path() / "consent_info");  // a folder in the way
  IniFile file(storage, "consent_info");
  file.write_real("consent", "init", 1);
  std::string error;
  EXPECT_FALSE(file.close(&error));
  // The message has to name the file, so that a report of it can be acted on.
  EXPECT_NE(error.find("consent_info"), std::string::npos) << error;
}

}  // namespace
}  // namespace hp
