// One-finger dragging: the piece keeps the offset it was grabbed at, a second finger cannot take
// another piece while one is held, and a piece let go where it is (as against a wall) is
// released once, with nothing more when the finger lifts.
#include "games/kit/finger_drag.h"

#include "tests/games/kit/kit_world.h"

namespace hp::test {
namespace {

struct kit_piece : mtObj, FingerDrag {
  HP_ENTITY(kit_piece)
  int releases = 0;
  void on_press() override {
    if (md || m_block) return;
    block_pieces(game<Game>(), true);
    grab(*this, *this, mt_mouse_x, mt_mouse_y);
  }
  void on_step() override {
    if (md) follow_finger(*this, *this, mt_mouse_x, mt_mouse_y);
  }
  void on_release_anywhere() override {
    if (!md) return;
    md = false;
    block_pieces(game<Game>(), false);
    ++releases;
  }
};

class FingerDragging : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    a = block<kit_piece>(300, 300, 80, 80);
    b = block<kit_piece>(600, 300, 80, 80);
    a->depth = b->depth = -500;  // over the screen's own buttons
  }
  void touch(Input::Phase phase, int id, double x, double y) {
    ASSERT_TRUE(game().input().queue_touch(id, phase, x, y));
    s.step();
  }
  kit_piece* a = nullptr;
  kit_piece* b = nullptr;
};

TEST_F(FingerDragging, TheHeldPieceFollowsItsFingerAtTheOffsetItWasGrabbedAt) {
  touch(Input::Phase::Down, 0, 310, 305);
  ASSERT_TRUE(a->md);
  EXPECT_EQ(a->pick_x, 310);
  EXPECT_EQ(a->pick_y, 305);
  EXPECT_EQ(a->mdx, -10);
  EXPECT_EQ(a->mdy, -5);
  touch(Input::Phase::Move, 0, 410, 355);
  EXPECT_EQ(a->x, 400);
  EXPECT_EQ(a->y, 350);
  touch(Input::Phase::Up, 0, 410, 355);
  EXPECT_FALSE(a->md);
  EXPECT_EQ(a->releases, 1);
  EXPECT_FALSE(a->m_block || b->m_block);
}

TEST_F(FingerDragging, ASecondFingerCannotTakeAnotherPieceWhileOneIsHeld) {
  touch(Input::Phase::Down, 0, 300, 300);
  ASSERT_TRUE(a->md);
  EXPECT_TRUE(a->m_block && b->m_block);
  touch(Input::Phase::Down, 1, 600, 300);
  EXPECT_FALSE(b->md);
  touch(Input::Phase::Up, 1, 600, 300);
  touch(Input::Phase::Up, 0, 300, 300);
  // Once the first is let go, any finger can take either.
  touch(Input::Phase::Down, 1, 600, 300);
  EXPECT_TRUE(b->md);
}

TEST_F(FingerDragging, LetGoHereReleasesOnceAndTheLiftedFingerDoesNothingMore) {
  touch(Input::Phase::Down, 0, 300, 300);
  touch(Input::Phase::Move, 0, 350, 300);
  ASSERT_TRUE(let_go_here(*a, *a));
  EXPECT_EQ(a->releases, 1);
  EXPECT_FALSE(a->md);
  EXPECT_EQ(a->mt_devId_p, -1) << "the finger holds nothing any more";
  touch(Input::Phase::Move, 0, 450, 300);
  EXPECT_EQ(a->x, 350) << "it stays where it was let go";
  touch(Input::Phase::Up, 0, 450, 300);
  EXPECT_EQ(a->releases, 1);
  EXPECT_FALSE(let_go_here(*b, *b)) << "a piece that is not held is left alone";
  EXPECT_EQ(b->releases, 0);
}

}  // namespace
}  // namespace hp::test
