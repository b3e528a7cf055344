// The random layout with redraws: pieces land inside their ranges and clear of each other and of
// what they must avoid; redraws use the narrower x range; a piece that finds no room gives the
// warning line and restarts the pass; the 27th restart of a visit gives the error line and goes
// back to the menu.
#include "games/kit/random_layout.h"

#include <vector>

#include "tests/games/kit/kit_world.h"

namespace hp::test {
namespace {

struct kit_obstacle : Entity {
  HP_ENTITY(kit_obstacle)
};

constexpr const char* kError = "ERROR!! test layout gave up";

class RandomLayout : public KitWorld {
 protected:
  std::vector<Entity*> pieces(int n, int size) {
    std::vector<Entity*> out;
    for (int i = 0; i < n; ++i) out.push_back(block(0, 0, size, size));
    return out;
  }
  LayoutRule always_blocked() {
    return LayoutRule{[](const Entity&, double, double) {
                        return LayoutRanges{{0, 100}, {0, 100}, std::nullopt};
                      },
                      [](const Entity&) { return true; }, kError};
  }
};

TEST_F(RandomLayout, PiecesLandInsideTheirRangesClearOfEachOtherAndOfObstacles) {
  Game& g = game();
  kit_obstacle* rock = block<kit_obstacle>(512, 287, 300, 200);
  const std::vector<Entity*> ps = pieces(8, 60);
  const LayoutRule rule{
      [](const Entity&, double w, double h) {
        return LayoutRanges{{w + 2, 1024 - w - 2}, {h + 2, 575 - h - 2}, std::nullopt};
      },
      [&](const Entity& p) {
        return overlaps_any<kit_block>(g, p) || overlaps_any<kit_obstacle>(g, p);
      },
      kError};
  double rel_cnt = 0;
  bool nes = true;
  ASSERT_TRUE(lay_out(g, ps, rule, rel_cnt, nes));
  EXPECT_FALSE(nes);
  EXPECT_EQ(rel_cnt, 0);
  for (Entity* p : ps) {
    EXPECT_GE(p->x, 62);
    EXPECT_LE(p->x, 1024 - 62);
    EXPECT_GE(p->y, 62);
    EXPECT_LE(p->y, 575 - 62);
    EXPECT_EQ(p->x, static_cast<int>(p->x)) << "whole numbers";
    EXPECT_FALSE(overlaps_any<kit_block>(g, *p));
    EXPECT_FALSE(p->bbox()->overlaps(*rock->bbox()));
  }
  EXPECT_TRUE(s.debug_frames(kLayoutWarning).empty());
}

TEST_F(RandomLayout, OnlyTheFirstDrawUsesTheWideXRangeAndTheOthersWaitOutOfTheWay) {
  Game& g = game();
  const std::vector<Entity*> ps = pieces(2, 20);
  std::vector<double> xs;
  int calls = 0;
  const LayoutRule rule{[](const Entity&, double, double) {
                          return LayoutRanges{{0, 1000}, {100, 200}, DrawRange{900, 1000}};
                        },
                        [&](const Entity& p) {
                          if (&p != ps[0]) return false;
                          // While the first piece is being placed the second waits out of the way.
                          EXPECT_EQ(ps[1]->x, kOutOfTheWay);
                          EXPECT_EQ(ps[1]->y, kOutOfTheWay);
                          xs.push_back(p.x);
                          return ++calls < 40;
                        },
                        kError};
  double rel_cnt = 0;
  bool nes = false;
  ASSERT_TRUE(lay_out(g, ps, rule, rel_cnt, nes));
  ASSERT_EQ(xs.size(), 40u);
  int first_outside = 0;
  for (size_t i = 1; i < xs.size(); ++i) {
    EXPECT_GE(xs[i], 900) << "redraw " << i;
    EXPECT_LE(xs[i], 1000) << "redraw " << i;
  }
  // The first draw takes the wide range: over many layouts some land left of the narrow one.
  for (int i = 0; i < 50; ++i) {
    calls = 39;  // the next first draw is taken
    xs.clear();
    lay_out(g, ps, rule, rel_cnt, nes);
    ASSERT_EQ(xs.size(), 1u);
    if (xs[0] < 900) ++first_outside;
  }
  EXPECT_GT(first_outside, 0);
}

TEST_F(RandomLayout, APieceWithoutRoomIsLeftAfterAThousandRedrawsAndThePassStartsAgain) {
  Game& g = game();
  const std::vector<Entity*> ps = pieces(3, 20);
  int draws_of_second = 0;
  const int failing_passes = 3;
  const LayoutRule rule{[](const Entity&, double, double) {
                          return LayoutRanges{{100, 900}, {100, 400}, std::nullopt};
                        },
                        [&](const Entity& p) {
                          if (&p != ps[1]) return false;
                          // The second piece finds no room in the first three passes.
                          return ++draws_of_second <= failing_passes * (kMaxDraws + 1);
                        },
                        kError};
  double rel_cnt = 0;
  bool nes = false;
  ASSERT_TRUE(lay_out(g, ps, rule, rel_cnt, nes));
  EXPECT_EQ(draws_of_second, failing_passes * (kMaxDraws + 1) + 1)
      << "1001 draws for it in each failed pass, one in the pass that worked";
  EXPECT_EQ(rel_cnt, failing_passes);
  EXPECT_FALSE(nes);
  EXPECT_EQ(s.debug_frames(kLayoutWarning).size(), static_cast<size_t>(failing_passes));
  EXPECT_EQ(s.room(), "rm_parental");
  for (Entity* p : ps) EXPECT_NE(p->x, kOutOfTheWay);
}

TEST_F(RandomLayout, RestartsCountOverTheVisitAndThe27thGivesUpToTheMenu) {
  Game& g = game();
  const std::vector<Entity*> ps = pieces(2, 20);
  double rel_cnt = 20;  // an earlier layout of this visit needed twenty restarts
  bool nes = false;
  EXPECT_FALSE(lay_out(g, ps, always_blocked(), rel_cnt, nes));
  EXPECT_EQ(rel_cnt, 27);
  EXPECT_TRUE(nes);
  EXPECT_EQ(s.debug_frames(kLayoutWarning).size(), 2u * 7) << "both pieces in each of 7 passes";
  EXPECT_EQ(s.debug_frames(kError).size(), 1u);
  EXPECT_TRUE(s.step_until_room("rm_menu", 120));
}

}  // namespace
}  // namespace hp::test
