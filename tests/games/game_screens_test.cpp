// The table of game screens: the learning sequence it spells, its rule of one row per screen,
// and the rule that keeps the five game screens' names out of the code that treats them alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

TEST(GameScreens, TheLearningSequenceRunsThroughEveryGameOnceInButtonOrderThenToTheMenu) {
  Scenario s;
  ASSERT_TRUE(s.launch());
  const auto& rows = s.game().screens.rows();
  // A fatal check, since front() and back() below need a table that isn't empty.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(s.game().room_name(rows.front().room), "rm_g0_training");
  // Each row must lead to the one after it. With five rows, i runs from 0 to 3, and the last row,
  // which has no successor in the table, is checked on its own against the menu. Writing i + 1 <
  // size avoids the unsigned wrap that size - 1 would give on an empty table.
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    EXPECT_EQ(rows[i].next, rows[i + 1].room) << s.game().room_name(rows[i].room);
  EXPECT_EQ(rows.back().next, rm_menu);
  std::set<std::string> pictures;
  for (const GameScreen& row : rows) pictures.insert(row.background);
  EXPECT_EQ(pictures.size(), rows.size()) << "each game has its own background";
}

TEST(GameScreensDeathTest, ASecondRowForTheSameScreenIsRefused) {
  GameScreens table;
  GameScreen row;
  row.room = rm_g2_findColor;
  table.add(row);
  // The repeated add runs in a child process, so its death doesn't end the test run. The first add
  // has to succeed outside it, which ties the refusal to the repeat.
  EXPECT_DEATH(table.add(row), "");
}

// Files under `dir` (relative to the source tree) that name a game screen.
std::vector<std::string> naming_game_screens(const std::string& dir) {
  // Needs a digit from 0 to 4 straight after rm_g, so rm_g2_findColor matches and rm_gallery
  // doesn't. It is static so that the pattern is compiled once for all the folders.
  static const std::regex game_room(R"(\brm_g[0-4]_[A-Za-z]+)");
  const std::filesystem::path root(HUEPALS_SOURCE_DIR);
  std::vector<std::string> out;
  // The iterator throws when the folder doesn't exist, so a renamed folder fails the test instead
  // of passing with nothing searched.
  for (const auto& f : std::filesystem::recursive_directory_iterator(root / dir)) {
    const auto ext = f.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(f.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // The raw text is searched, so a name in a comment or a string counts too. Paths are given
    // with forward slashes on every platform, which the prefix comparison in the test below relies
    // on.
    if (std::regex_search(body, game_room))
      out.push_back(std::filesystem::relative(f.path(), root).generic_string());
  }
  return out;
}

TEST(GameScreens, OnlyTheRoomRegistryAndTheGamesOwnFoldersNameAGameScreen) {
  // The closing slash keeps a prefix from also matching a sibling folder whose name merely starts
  // the same way.
  const std::set<std::string> game_folders = {"games/training/", "games/fill_truck/",
                                              "games/find_color/", "games/fill_boxes/",
                                              "games/drink_colors/"};
  for (const char* dir : {"app", "core", "input", "ui", "audio", "games", "language", "parental",
                          "ads", "services", "runtime", "platform"}) {
    for (const std::string& file : naming_game_screens(dir)) {
      if (file == "core/rooms.h" || file == "app/wiring.cpp") continue;
      bool in_game_folder = false;
      for (const std::string& folder : game_folders)
        in_game_folder = in_game_folder || file.rfind(folder, 0) == 0;
      EXPECT_TRUE(in_game_folder) << file << " names a game screen: read its row instead";
    }
  }
}

}  // namespace
}  // namespace hp::test
