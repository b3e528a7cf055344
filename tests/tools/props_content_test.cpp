// The pointing hand and the level-complete celebration as the build made them: the gestures the
// games play, where the hand's tip lies, that the hand and the celebration vanish when they end
// (the game removes them then), and that the celebration's held frame is a full picture on the
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "runtime/skeleton.h"
#include "tests/support/skeleton_content.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = HUEPALS_DATA_DIR;
const fs::path kHand = kData / "sprites" / "spr_hand.json";
const fs::path kCelebration = kData / "UI" / "win_end" / "zastavka.json";

// The frame the game holds the celebration on while an advert may be shown.
constexpr double kHeldFrame = 38;

std::optional<Skeleton> load(const fs::path& file) {
  std::string error;
  auto sk = load_skeleton_file(file, error);
  EXPECT_TRUE(sk.has_value()) << file << ": " << error;
  return sk;
}

// The box around every picture the pose shows, in skeleton space.
Bounds shown_bounds(const Skeleton& sk, const Pose& pose) {
  return pose_bounds(sk, pose, [&](size_t i) { return shown(pose.slots[i]); });
}

// Empty when nothing of the pose can be seen, else the first slot that shows.
std::string first_shown(const Skeleton& sk, const Pose& pose) {
  for (size_t i = 0; i < sk.slots.size(); ++i)
    if (shown(pose.slots[i])) return sk.slots[i].name;
  return "";
}

TEST(PropsContent, DrawnInTheirOwnColoursOnModestAtlases) {
  for (const fs::path& file : {kHand, kCelebration}) {
    SCOPED_TRACE(file.string());
    const auto sk = load(file);
    ASSERT_TRUE(sk);
    for (const SlotData& slot : sk->slots)
      EXPECT_EQ(slot.role, SlotRole::None) << slot.name << " would be tinted";
    const auto size = png_size(file.parent_path() / sk->atlas);
    ASSERT_TRUE(size) << sk->atlas;
    EXPECT_LE(size->first, 2048);
    EXPECT_LE(size->second, 2048);
  }
}

struct Gesture {
  const char* name;
  int min_frames, max_frames;
  bool fades_in, fades_out;  // starts or ends with nothing shown
};

const Gesture kGestures[] = {
    {"action_0", 30, 40, true, true},
    {"action_2_0", 12, 20, true, false},
    {"action_2_1", 10, 16, false, false},
    {"action_2_2", 12, 20, false, true},
};

TEST(PropsContent, HandPlaysEveryGestureAndVanishesWhenOneEnds) {
  const auto sk = load(kHand);
  ASSERT_TRUE(sk);
  for (const Gesture& g : kGestures) {
    SCOPED_TRACE(g.name);
    const Animation* anim = sk->animation(g.name);
    ASSERT_NE(anim, nullptr);
    EXPECT_GE(anim->frames, g.min_frames);
    EXPECT_LE(anim->frames, g.max_frames);
    const std::string at_start = first_shown(*sk, evaluate(*sk, g.name, 0));
    EXPECT_EQ(at_start.empty(), g.fades_in) << "frame 0 shows " << at_start;
    // The game removes the hand when the gesture ends, on its last frame or the one after.
    for (const double frame : {anim->frames - 1.0, double(anim->frames)}) {
      const std::string at_end = first_shown(*sk, evaluate(*sk, g.name, frame));
      EXPECT_EQ(at_end.empty(), g.fades_out) << "frame " << frame << " shows " << at_end;
    }
    // Between, the whole hand is seen at full strength.
    const Pose middle = evaluate(*sk, g.name, anim->frames / 2.0);
    for (size_t i = 0; i < sk->slots.size(); ++i) {
      if (sk->slots[i].alpha == 0) continue;  // the ripple, shown only while pressing
      EXPECT_TRUE(shown(middle.slots[i]) && middle.slots[i].alpha > 0.99) << sk->slots[i].name;
    }
  }
}

TEST(PropsContent, HandGoesFromGrabToCarryToReleaseWithoutAJump) {
  const auto sk = load(kHand);
  ASSERT_TRUE(sk);
  const auto start = [&](const char* name) { return evaluate(*sk, name, 0); };
  const auto end = [&](const char* name) {
    return evaluate(*sk, name, sk->animation(name) ? sk->animation(name)->frames : 0);
  };
  EXPECT_EQ(pose_difference(*sk, end("action_2_0"), start("action_2_1")), "");
  EXPECT_EQ(pose_difference(*sk, end("action_2_1"), start("action_2_1")), "") << "the carry loops";
  EXPECT_EQ(pose_difference(*sk, end("action_2_1"), start("action_2_2")), "");
}

TEST(PropsContent, HandPointsUpWithItsTipOnTheOrigin) {
  const auto sk = load(kHand);
  ASSERT_TRUE(sk);
  const Bounds b = shown_bounds(*sk, evaluate(*sk, "", 0));
  ASSERT_FALSE(b.empty());
  // Only the outline of the tip may rise above the point the game puts on the target.
  EXPECT_LE(b.top, 0);
  EXPECT_GE(b.top, -6);
  EXPECT_LT(b.left, -10);
  EXPECT_GT(b.right, 10);
  EXPECT_GE(b.bottom - b.top, 130);
  EXPECT_LE(b.bottom - b.top, 170);
}

TEST(PropsContent, HandRipplesOnTheTarget) {
  const auto sk = load(kHand);
  ASSERT_TRUE(sk);
  const int ripple = sk->slot_index("ripple");
  ASSERT_GE(ripple, 0);
  const Animation* tap = sk->animation("action_0");
  ASSERT_NE(tap, nullptr);
  bool rippled = false;
  for (int frame = 0; frame < tap->frames; ++frame) {
    const Pose pose = evaluate(*sk, "action_0", frame);
    if (!shown(pose.slots[ripple])) continue;
    rippled = true;
    const Affine& at = pose.bones[sk->slots[ripple].bone];
    EXPECT_NEAR(at.tx, 0, 1) << "frame " << frame;
    EXPECT_NEAR(at.ty, 0, 1) << "frame " << frame;
  }
  EXPECT_TRUE(rippled);
  EXPECT_FALSE(shown(evaluate(*sk, "", 0).slots[ripple])) << "the setup pose shows the ripple";
}

TEST(PropsContent, CelebrationIsOneAnimationThatEndsEmpty) {
  const auto sk = load(kCelebration);
  ASSERT_TRUE(sk);
  ASSERT_EQ(sk->animations.size(), 1u);
  const Animation* anim = sk->animation("animation");
  ASSERT_NE(anim, nullptr);
  EXPECT_GT(anim->frames, kHeldFrame);
  EXPECT_LE(anim->frames, 90);
  for (const double frame : {anim->frames - 1.0, double(anim->frames)})
    EXPECT_EQ(first_shown(*sk, evaluate(*sk, "animation", frame)), "") << "frame " << frame;
}

TEST(PropsContent, CelebrationHoldsAFullPictureOnTheScreen) {
  const auto sk = load(kCelebration);
  ASSERT_TRUE(sk);
  const Pose held = evaluate(*sk, "animation", kHeldFrame);
  size_t full = 0;
  for (size_t i = 0; i < sk->slots.size(); ++i) {
    if (!shown(held.slots[i]) || held.slots[i].alpha < 0.99) continue;
    ++full;
    // Each picture's middle lies on the reference screen, whose centre is the origin.
    const AtlasRegion* r = sk->region(held.slots[i].attachment);
    const auto quad = attachment_quad(held.bones[sk->slots[i].bone], *r);
    const double x = (quad[0].x + quad[2].x) / 2, y = (quad[0].y + quad[2].y) / 2;
    EXPECT_LE(std::abs(x), 512) << sk->slots[i].name;
    EXPECT_LE(std::abs(y), 288) << sk->slots[i].name;
  }
  EXPECT_GE(full, sk->slots.size() * 9 / 10) << "most of the picture is missing";
}

TEST(PropsContent, CelebrationIsDrawnAroundTheScreenCentre) {
  const auto sk = load(kCelebration);
  ASSERT_TRUE(sk);
  const Bounds b = shown_bounds(*sk, evaluate(*sk, "", 0));
  ASSERT_FALSE(b.empty());
  // The backdrop covers the whole reference screen, so the setup pose spans it exactly.
  EXPECT_NEAR(b.left, -512, 2);
  EXPECT_NEAR(b.right, 512, 2);
  EXPECT_NEAR(b.top, -288, 2);
  EXPECT_NEAR(b.bottom, 288, 2);
}

}  // namespace
}  // namespace hp::test
