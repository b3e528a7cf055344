// The cast's review screen: every shape in every colour, each going through all ten
// animations, the hand and the celebration; only with the development aids.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/session.h"
#include "core/game.h"
#include "games/character.h"
#include "games/gallery_character.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

TEST(Gallery, ShowsEveryShapeInEveryColourGoingThroughAllTenAnimations) {
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.dev = true;
  o.launch = "rm_gallery";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_gallery", 200));
  Game& g = s.game();
  std::set<std::pair<int, int>> cast;
  std::map<int, std::set<std::string>> seen;  // by shape
  std::set<std::string> props;
  for (int frame = 0; frame < 1500; ++frame) {
    // The cast is sampled on each frame before the world advances, because an animation shows only
    // while it is playing; looking once at the end would miss the earlier ones.
    for (const gallery_character* c : g.all<gallery_character>()) {
      EXPECT_TRUE(c->has_skeleton());
      // A negative shape marks a prop, not a member of the cast. Its picture name is kept and the
      // loop moves on, so props never reach the colour and animation tallies.
      if (c->shape < 0) {
        props.insert(c->picture_name());
        continue;
      }
      cast.insert({c->shape, c->color});
      seen[c->shape].insert(c->animation());
    }
    s.step();
  }
  // The set drops repeats across the 1500 frames, so exactly 60 different shape and colour pairs
  // must have appeared; a missing or an extra pair fails.
  EXPECT_EQ(cast.size(), 5u * 12u);
  for (int shape = 0; shape < 5; ++shape)
    for (std::string_view name : kCharacterAnimations)
      EXPECT_TRUE(seen[shape].count(std::string(name))) << shape << " never shows " << name;
  EXPECT_EQ(props, (std::set<std::string>{"spr_hand", "UI/win_end/zastavka.json"}));
}

TEST(Gallery, IsADevelopmentScreenOnly) {
  Scenario s;
  Options o = s.options();
  o.launch = "rm_gallery";
  std::string error;
  int status = 0;
  // The session is created directly to get at the error text and status of a refused launch.
  EXPECT_FALSE(Session::create(o, error, status));
  EXPECT_EQ(status, 2);
  EXPECT_NE(error.find("--dev"), std::string::npos) << error;
}

}  // namespace
}  // namespace hp::test
