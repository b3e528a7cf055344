// The skeleton format: loading and its faults, pose evaluation, and a playing instance's cycle,
// bounds and drawing. Pose and layout are pure, so most of this runs without a backend.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/headless_platform.h"
#include "runtime/draw.h"
#include "runtime/skeleton.h"
#include "runtime/skeleton_instance.h"
#include "runtime/world.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using nlohmann::json;

// A small character: a torso with an arm and a head, and the head's cap and mouth.
json pal() {
  // ox and oy give the pixel of a region that sits on its bone. The body's (20, 60) is its bottom
  // centre, so it spans -20..20 by -60..0 around the torso; the arm hangs from its top centre. The
  // regions reach 64 by 70 pixels in the atlas. Idle1 only holds a rotation of 0, which makes it a
  // plain 30-frame clock that leaves the setup pose unchanged.
  return json::parse(R"({
    "atlas": "pal.png",
    "regions": {
      "body":        {"x": 0,  "y": 0,  "w": 40, "h": 60, "ox": 20, "oy": 60},
      "arm":         {"x": 40, "y": 0,  "w": 8,  "h": 20, "ox": 4,  "oy": 0},
      "mouth_smile": {"x": 48, "y": 0,  "w": 8,  "h": 4,  "ox": 4,  "oy": 2},
      "mouth_open":  {"x": 56, "y": 0,  "w": 8,  "h": 8,  "ox": 4,  "oy": 4},
      "cap":         {"x": 0,  "y": 60, "w": 30, "h": 10, "ox": 15, "oy": 10}
    },
    "bones": [
      {"name": "root", "parent": null},
      {"name": "torso", "parent": "root"},
      {"name": "arm_l", "parent": "torso", "x": -20, "y": -40},
      {"name": "head", "parent": "torso", "y": -60}
    ],
    "slots": [
      {"name": "body", "bone": "torso", "attachment": "body", "role": "body"},
      {"name": "arm", "bone": "arm_l", "attachment": "arm"},
      {"name": "cap", "bone": "head", "attachment": "cap", "role": "cap", "alpha": 0.5},
      {"name": "mouth", "bone": "head", "attachment": "mouth_smile", "role": "none"}
    ],
    "animations": {
      "Idle1": {"frames": 30, "bones": {"arm_l": {"rotate": [{"frame": 0, "value": 0}]}}}
    }
  })");
}

Skeleton load(const json& doc) {
  std::string error;
  // Uses EXPECT because ASSERT cannot return from a function with a result. On failure the caller
  // gets an empty skeleton, with the loader's message already recorded.
  auto sk = load_skeleton_text(doc.dump(), error);
  EXPECT_TRUE(sk) << error;
  return sk ? *sk : Skeleton{};
}

// The pal with animation "A" holding `track` for one bone.
Skeleton with_bone_track(const std::string& bone, const json& track, int frames = 30) {
  json doc = pal();
  // In nlohmann::json, a braced list of pairs that start with a string becomes an object, so this
  // adds one bone entry whose value is the given track.
  doc["animations"]["A"] = {{"frames", frames}, {"bones", {{bone, track}}}};
  return load(doc);
}

double angle_of(const Affine& m) {
  // With y pointing down, a counterclockwise turn makes b negative, hence the minus sign. A
  // quarter turn has a = 0 and b = -1 and gives 90. The result lies within -180..180, so 355 comes
  // back as -5.
  return std::atan2(-m.b, m.a) * 180.0 / std::numbers::pi;
}

// The same angle, whatever turns lie between.
double wrapped(double degrees) {
  // Rounds to the nearest whole turn, so a difference of -360 becomes 0 and the result stays
  // within -180..180.
  return std::remainder(degrees, 360.0);
}

int bone(const Skeleton& sk, const char* name) {
  // Callers use the result directly as an index, so the name must belong to a bone of the
  // skeleton.
  return sk.bone_index(name);
}

TEST(SkeletonLoading, ReadsBonesSlotsRegionsAndAnimations) {
  const Skeleton sk = load(pal());
  EXPECT_EQ(sk.atlas, "pal.png");
  // The sizes are asserted before the elements are used, so a short list stops the test instead of
  // reading past its end.
  ASSERT_EQ(sk.bones.size(), 4u);
  EXPECT_EQ(sk.bones[bone(sk, "head")].parent, bone(sk, "torso"));
  // A null parent in the document becomes index -1.
  EXPECT_EQ(sk.bones[bone(sk, "root")].parent, -1);
  EXPECT_DOUBLE_EQ(sk.bones[bone(sk, "arm_l")].x, -20);
  // The arm gives no scale, so this checks the default of 1.
  EXPECT_DOUBLE_EQ(sk.bones[bone(sk, "arm_l")].scale_y, 1);
  ASSERT_EQ(sk.slots.size(), 4u);
  EXPECT_EQ(sk.slots[0].role, SlotRole::Body);
  // A slot without a role loads as None, the same role that "none" spells out for the mouth.
  EXPECT_EQ(sk.slots[1].role, SlotRole::None);
  EXPECT_EQ(sk.slots[2].role, SlotRole::Cap);
  EXPECT_DOUBLE_EQ(sk.slots[2].alpha, 0.5);
  EXPECT_EQ(sk.slots[3].bone, bone(sk, "head"));
  ASSERT_NE(sk.region("cap"), nullptr);
  EXPECT_DOUBLE_EQ(sk.region("cap")->oy, 10);
  ASSERT_NE(sk.animation("Idle1"), nullptr);
  EXPECT_EQ(sk.animation("Idle1")->frames, 30);
}

// Every case damages one thing in an otherwise valid pal and expects a message that leads to the
// spot, such as bones[1] "torso". Parents must come before their children, so swapping torso and
// arm_l is a fault by itself. Names of bones, slots and regions are resolved while loading, so a
// bad reference is reported there and not when the animation plays.
TEST(SkeletonLoading, RejectsFaultsWithAMessageNamingThePlace) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* message;
  };
  // A well-formed key, so the unknown track or bone around it is the only fault.
  const json arm_rotate = {{"frame", 0}, {"value", 0}};
  const std::vector<Case> cases = {
      {"no atlas", [](json& d) { d.erase("atlas"); }, "atlas: missing"},
      {"no regions", [](json& d) { d.erase("regions"); }, "regions: missing"},
      {"empty region", [](json& d) { d["regions"]["arm"]["w"] = 0; }, "regions.arm: needs"},
      {"region without size", [](json& d) { d["regions"]["arm"].erase("h"); },
       "regions.arm: missing \"h\""},
      {"no bones", [](json& d) { d["bones"] = json::array(); }, "bones: missing, empty"},
      {"unknown parent", [](json& d) { d["bones"][1]["parent"] = "spine"; },
       "bones[1] \"torso\": unknown parent \"spine\""},
      {"parent defined after its child", [](json& d) { std::swap(d["bones"][1], d["bones"][2]); },
       "bones[1] \"arm_l\": unknown parent \"torso\""},
      {"bone twice", [](json& d) { d["bones"][3]["name"] = "arm_l"; },
       "bones[3] \"arm_l\": defined twice"},
      {"bone without name", [](json& d) { d["bones"][2].erase("name"); }, "bones[2]: needs a name"},
      {"number as text", [](json& d) { d["bones"][2]["x"] = "-20"; },
       "bones[2] \"arm_l\": \"x\" must be a number"},
      {"slot with unknown bone", [](json& d) { d["slots"][1]["bone"] = "tail"; },
       "slots[1] \"arm\": unknown bone \"tail\""},
      {"slot with unknown region", [](json& d) { d["slots"][3]["attachment"] = "mouth_frown"; },
       "slots[3] \"mouth\": unknown region \"mouth_frown\""},
      {"unknown role", [](json& d) { d["slots"][0]["role"] = "hat"; }, "unknown role \"hat\""},
      {"no length", [](json& d) { d["animations"]["Idle1"].erase("frames"); },
       "animations.Idle1: missing \"frames\""},
      {"zero length", [](json& d) { d["animations"]["Idle1"]["frames"] = 0; },
       "animations.Idle1: \"frames\" must be a whole number"},
      {"keys not ascending",
       [&](json& d) {
         // Two keys on the same frame count as not ascending: the frames must strictly increase,
         // which also leaves no zero gap to interpolate across.
         d["animations"]["Idle1"]["bones"]["arm_l"]["rotate"] = {{{"frame", 5}, {"value", 0}},
                                                                 {{"frame", 5}, {"value", 1}}};
       },
       "animations.Idle1.bones.arm_l.rotate[1]: key frames must be ascending"},
      {"negative frame",
       [](json& d) {
         d["animations"]["Idle1"]["bones"]["arm_l"]["translate"] = {{{"frame", -1}, {"x", 0}}};
       },
       "animations.Idle1.bones.arm_l.translate[0]: negative frame"},
      {"key without frame",
       [](json& d) {
         d["animations"]["Idle1"]["bones"]["arm_l"]["scale"] = {{{"x", 2}}};
       },
       "animations.Idle1.bones.arm_l.scale[0]: missing \"frame\""},
      {"unknown curve",
       [](json& d) { d["animations"]["Idle1"]["bones"]["arm_l"]["rotate"][0]["curve"] = "bouncy"; },
       "rotate[0]: unknown curve \"bouncy\""},
      {"empty track",
       [](json& d) { d["animations"]["Idle1"]["bones"]["arm_l"]["rotate"] = json::array(); },
       "animations.Idle1.bones.arm_l.rotate: must be a non-empty array"},
      {"unknown track",
       [&](json& d) { d["animations"]["Idle1"]["bones"]["arm_l"]["shear"] = {arm_rotate}; },
       "animations.Idle1.bones.arm_l.shear: unknown track"},
      {"animated unknown bone",
       [&](json& d) {
         d["animations"]["Idle1"]["bones"]["tail"] = {{"rotate", {arm_rotate}}};
       },
       "animations.Idle1.bones.tail: unknown bone"},
      {"animated unknown slot",
       [](json& d) {
         d["animations"]["Idle1"]["slots"]["nose"] = {{"alpha", {{{"frame", 0}}}}};
       },
       "animations.Idle1.slots.nose: unknown slot"},
      {"attachment key with unknown region",
       [](json& d) {
         d["animations"]["Idle1"]["slots"]["mouth"] = {
             {"attachment", {{{"frame", 0}, {"name", "mouth_frown"}}}}};
       },
       "animations.Idle1.slots.mouth.attachment[0]: unknown region \"mouth_frown\""},
      {"document not an object",
       [](json& d) {
         d = json::array({1, 2});
       },
       "must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils its own copy, so faults cannot add up.
    json doc = pal();
    c.spoil(doc);
    std::string error;
    std::optional<Skeleton> sk;
    // The loader must turn the JSON library's exceptions into an error text. The optional is
    // declared outside the macro so that it can be checked afterwards.
    EXPECT_NO_THROW(sk = load_skeleton_text(doc.dump(), error));
    EXPECT_FALSE(sk);
    // Searches for a part of the message, which may say more around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  // Cut-off text cannot come from dump(), so it is passed to the loader directly.
  EXPECT_FALSE(load_skeleton_text("{\"atlas\": ", error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

TEST(SkeletonPose, InterpolatesEachCurveBetweenKeysAndHitsTheKeys) {
  struct Case {
    const char* curve;
    double frame, expected;
  };
  // With keys at 10 and 20, ease follows 3t² - 2t³: at frame 12.5, t is 0.25 and the share is
  // 0.1875 - 0.03125 = 0.15625, giving 23.125. Step keeps 20 until the next key is reached. All
  // three curves meet at the keys themselves.
  const std::vector<Case> cases = {
      {"linear", 10, 20},   {"linear", 15, 30}, {"linear", 20, 40},
      {"linear", 12.5, 25}, {"step", 10, 20},   {"step", 19.9, 20},
      {"step", 20, 40},     {"ease", 10, 20},   {"ease", 12.5, 20 + 20 * 0.15625},
      {"ease", 15, 30},     {"ease", 20, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.curve) + " at " + std::to_string(c.frame));
    const Skeleton sk =
        with_bone_track("arm_l", {{"translate",
                                   {{{"frame", 10}, {"x", 20}, {"y", -20}, {"curve", c.curve}},
                                    {{"frame", 20}, {"x", 40}, {"y", -40}}}}});
    // Copied by value because evaluate returns a temporary pose; a reference to one of its bones
    // would dangle after this line.
    const Affine arm = evaluate(sk, "A", c.frame).bones[bone(sk, "arm_l")];
    // The animated translation adds to the setup position (-20, -40).
    EXPECT_NEAR(arm.tx, -20 + c.expected, 1e-9);
    // y runs from -20 to -40 while x rises, so mixing up the two axes would show.
    EXPECT_NEAR(arm.ty, -40 - c.expected, 1e-9);
  }
}

TEST(SkeletonPose, HoldsTheFirstKeyBeforeItAndTheLastAfterIt) {
  const Skeleton sk = with_bone_track(
      "arm_l", {{"rotate", {{{"frame", 5}, {"value", 30}}, {{"frame", 10}, {"value", 60}}}}});
  // Before the first key the value is already 30; it does not build up from the setup rotation of
  // 0. Bone 2 is arm_l.
  for (double f : {0.0, 4.99, 5.0}) EXPECT_NEAR(angle_of(evaluate(sk, "A", f).bones[2]), 30, 1e-9);
  // Frame 500 lies far past the 30-frame length and still holds the last key, so evaluate does not
  // wrap; keeping the frame in range is up to the instance.
  for (double f : {10.0, 10.01, 29.0, 500.0})
    EXPECT_NEAR(angle_of(evaluate(sk, "A", f).bones[2]), 60, 1e-9);
}

TEST(SkeletonPose, RotatesTheShortWayRound) {
  struct Case {
    double from, to, frame, expected;
  };
  // From 350 to 10 is +20 through zero, not -340, so a quarter of the way is 355. From -170 to 170
  // goes -20 and passes 180 halfway. 720 and 0 are the same direction, so nothing turns between
  // them.
  const std::vector<Case> cases = {
      {350, 10, 5, 0},     {350, 10, 2.5, 355}, {10, 350, 7.5, 355},
      {-170, 170, 5, 180}, {0, 90, 5, 45},      {720, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    const Skeleton sk = with_bone_track(
        "arm_l",
        {{"rotate", {{{"frame", 0}, {"value", c.from}}, {{"frame", 10}, {"value", c.to}}}}});
    const double got = angle_of(evaluate(sk, "A", c.frame).bones[2]);
    // angle_of reports 355 as -5, so the difference is wrapped before it is compared with zero.
    EXPECT_NEAR(wrapped(got - c.expected), 0, 1e-9) << got;
  }
}

TEST(SkeletonPose, AChildFollowsItsParentsRotationTranslationAndScale) {
  json doc = pal();
  doc["bones"][1]["x"] = 100;  // the torso
  doc["bones"][1]["y"] = 50;
  doc["bones"][1]["rotation"] = 90;
  doc["bones"][2]["rotation"] = 45;  // the arm, at (-20, -40) in the torso's space
  const Skeleton sk = load(doc);
  // An empty animation name evaluates the setup pose.
  const Pose p = evaluate(sk, "", 0);
  const Affine& arm = p.bones[bone(sk, "arm_l")];
  // Counterclockwise on screen with y down: the torso's +x points up, its +y to the right.
  EXPECT_NEAR(arm.tx, 100 - 40, 1e-9);
  // The arm's offset (-20, -40) turned by 90 degrees becomes (-40, 20), which is added to the
  // torso's (100, 50).
  EXPECT_NEAR(arm.ty, 50 + 20, 1e-9);
  // Rotations add up along the chain: 90 from the torso and 45 from the arm.
  EXPECT_NEAR(angle_of(arm), 135, 1e-9);
  // A point hanging 10 below the arm along its own +x.
  const Point2 tip = arm.apply({10, 0});
  EXPECT_NEAR(tip.x, 60 + 10 * std::cos(135 * std::numbers::pi / 180), 1e-9);
  EXPECT_NEAR(tip.y, 70 - 10 * std::sin(135 * std::numbers::pi / 180), 1e-9);

  // An animated scale of the parent multiplies its setup scale and carries the child with it.
  doc["bones"][1]["rotation"] = 0;
  doc["bones"][1]["scale_x"] = 2;
  doc["animations"]["A"] = {{"frames", 10},
                            {"bones", {{"torso", {{"scale", {{{"frame", 0}, {"x", 1.5}}}}}}}}};
  const Skeleton scaled = load(doc);
  const Pose scaled_pose = evaluate(scaled, "A", 0);
  const Affine& arm2 = scaled_pose.bones[bone(scaled, "arm_l")];
  // 1.5 times the setup's 2 makes 3, so the arm sits at 100 - 60 = 40. Its own 45 degrees do not
  // move its origin.
  EXPECT_NEAR(arm2.tx, 100 - 20 * 3, 1e-9);
  // The key names only x, so the scale along y stays 1.
  EXPECT_NEAR(arm2.ty, 50 - 40, 1e-9);
}

TEST(SkeletonPose, SwitchesAttachmentsByStepAndFadesSlots) {
  json doc = pal();
  // The first attachment key is at frame 5, and as in the other tracks it also holds before that.
  // A null name hides the slot, which the pose reports as an empty attachment. Attachment and
  // alpha are separate tracks with their own keys.
  doc["animations"]["Talk"] = {
      {"frames", 20},
      {"slots",
       {{"mouth",
         {{"attachment",
           {{{"frame", 5}, {"name", "mouth_open"}},
            {{"frame", 10}, {"name", "mouth_smile"}},
            {{"frame", 15}, {"name", nullptr}}}},
          {"alpha", {{{"frame", 0}, {"value", 1}}, {{"frame", 20}, {"value", 0}}}}}}}}};
  const Skeleton sk = load(doc);
  const int mouth = sk.slot_index("mouth");
  struct Case {
    double frame;
    const char* attachment;
  };
  for (const Case& c : std::vector<Case>{{0, "mouth_open"},
                                         {5, "mouth_open"},
                                         {9.9, "mouth_open"},
                                         {10, "mouth_smile"},
                                         {14, "mouth_smile"},
                                         {15, ""},
                                         {19, ""}}) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(evaluate(sk, "Talk", c.frame).slots[mouth].attachment, c.attachment);
  }
  // Alpha falls from 1 to 0 over 20 frames, so a quarter of it is gone at frame 5, while the
  // attachment changes only in whole steps.
  EXPECT_NEAR(evaluate(sk, "Talk", 5).slots[mouth].alpha, 0.75, 1e-9);
  // Slots the animation leaves alone keep their setup.
  EXPECT_EQ(evaluate(sk, "Talk", 5).slots[sk.slot_index("cap")].attachment, "cap");
  EXPECT_DOUBLE_EQ(evaluate(sk, "Talk", 5).slots[sk.slot_index("cap")].alpha, 0.5);
  // No animation is the setup pose.
  EXPECT_EQ(evaluate(sk, "Nope", 12).slots[mouth].attachment, "mouth_smile");
}

// ---------------------------------------------------------------- a playing instance

SkeletonInstance instance(const json& doc) {
  // The tests that use this only look at frames, bounds and layout, so the instance needs no atlas
  // image. It shares ownership of the skeleton and cannot change it.
  return SkeletonInstance(std::make_shared<const Skeleton>(load(doc)), kNoImage);
}

TEST(SkeletonInstance, ReportsEveryCycleEndAtItsPlaybackRate) {
  struct Case {
    double rate;
    std::vector<int> ends;  // the advances (counted from 1) that end a cycle
  };
  // At rate 4 the eighth advance reaches 32, which wraps to 2, so the next end comes after seven
  // more. Dropping that remainder would give an end at every eighth advance. At rate -1 the first
  // advance goes from 0 to -1 and wraps to 29, then 30 more pass before the next wrap.
  const std::vector<Case> cases = {
      {1, {30, 60, 90}},
      {2, {15, 30, 45, 60, 75, 90}},
      {4, {8, 15, 23, 30, 38, 45, 53, 60, 68, 75, 83, 90}},  // the overshoot carries over
      {0.5, {60}},
      {-1, {1, 31, 61}},  // backwards: leaving frame 0 wraps to the end at once
  };
  SkeletonInstance inst = instance(pal());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // Setting the animation goes back to frame 0, so one instance can serve all the rates.
    ASSERT_TRUE(inst.set_animation("Idle1"));
    EXPECT_EQ(inst.frame_count(), 30);
    std::vector<int> ends;
    for (int i = 1; i <= 90; ++i) {
      if (inst.advance(c.rate)) ends.push_back(i);
      // The frame must stay in 0..30 without reaching 30, for forward and backward rates alike.
      ASSERT_GE(inst.frame(), 0);
      ASSERT_LT(inst.frame(), 30);
    }
    EXPECT_EQ(ends, c.ends);
  }
}

TEST(SkeletonInstance, SettingAnAnimationRestartsItAndAnUnknownOneStopsPlaying) {
  SkeletonInstance inst = instance(pal());
  EXPECT_EQ(inst.animation(), "");
  // Nothing is playing yet, so no cycle can end.
  EXPECT_FALSE(inst.advance(1));
  ASSERT_TRUE(inst.set_animation("Idle1"));
  for (int i = 0; i < 7; ++i) inst.advance(1);
  EXPECT_DOUBLE_EQ(inst.frame(), 7);
  // Naming the animation that already plays starts it over; the call is not ignored.
  ASSERT_TRUE(inst.set_animation("Idle1"));
  EXPECT_DOUBLE_EQ(inst.frame(), 0);
  EXPECT_EQ(inst.animation(), "Idle1");

  // A failed change does not keep the old animation: name, length and frame are all reset.
  EXPECT_FALSE(inst.set_animation("Dance"));
  EXPECT_EQ(inst.animation(), "");
  EXPECT_EQ(inst.frame_count(), 0);
  // The length is now 0, so an advance must not wrap by it or report an end.
  EXPECT_FALSE(inst.advance(100));
  EXPECT_DOUBLE_EQ(inst.frame(), 0);
}

TEST(SkeletonInstance, SetupBoundsCoverOnlyTheSlotsOfARole) {
  json doc = pal();
  // An animation that flings the body far away changes nothing: the bounds are the setup's.
  doc["animations"]["Idle1"]["bones"]["torso"] = {{"translate", {{{"frame", 0}, {"x", 500}}}}};
  SkeletonInstance inst = instance(doc);
  inst.set_animation("Idle1");
  const auto body = inst.setup_bounds(SlotRole::Body);
  ASSERT_TRUE(body);
  EXPECT_DOUBLE_EQ(body->left, -20);
  EXPECT_DOUBLE_EQ(body->top, -60);
  EXPECT_DOUBLE_EQ(body->right, 20);
  EXPECT_DOUBLE_EQ(body->bottom, 0);
  const auto cap = inst.setup_bounds(SlotRole::Cap);  // on the head, 60 up
  ASSERT_TRUE(cap);
  EXPECT_DOUBLE_EQ(cap->left, -15);
  // The head is at y = -60 and the cap's origin is at its bottom edge, 10 below its top, hence -70
  // to -60.
  EXPECT_DOUBLE_EQ(cap->top, -70);
  EXPECT_DOUBLE_EQ(cap->right, 15);
  EXPECT_DOUBLE_EQ(cap->bottom, -60);
  // No slot has this role, and the answer is no bounds at all, not an empty rectangle at the
  // origin.
  EXPECT_FALSE(inst.setup_bounds(SlotRole::Juice));
}

TEST(SkeletonInstance, LayoutPlacesScalesMirrorsAndTintsTheSlots) {
  SkeletonInstance inst = instance(pal());
  RoleColours colours;
  colours.body = 0x0000FF;
  colours.cap = 0x00FF00;
  // The arguments are the placement, the two scales, the angle and the alpha, followed by a colour
  // for each role.
  const auto plain = inst.layout(300, 400, 1, 1, 0, 0.8, colours);
  ASSERT_EQ(plain.size(), 4u);
  // The body region's top-left is 20 left of and 60 above its origin.
  EXPECT_DOUBLE_EQ(plain[0].corners[0].x, 280);
  EXPECT_DOUBLE_EQ(plain[0].corners[0].y, 340);
  // Corner 2 is the bottom right, opposite corner 0. u and v are pixels in the atlas here, not
  // fractions of its size.
  EXPECT_DOUBLE_EQ(plain[0].corners[2].u, 40);
  EXPECT_DOUBLE_EQ(plain[0].corners[2].v, 60);
  EXPECT_EQ(plain[0].blend, 0x0000FFu);
  // White leaves the picture's own colours as they are.
  EXPECT_EQ(plain[1].blend, c_white);  // the arm has no role
  EXPECT_EQ(plain[2].blend, 0x00FF00u);
  EXPECT_DOUBLE_EQ(plain[0].alpha, 0.8);
  EXPECT_DOUBLE_EQ(plain[2].alpha, 0.4);  // the slot's own alpha times the instance's

  const auto mirrored = inst.layout(300, 400, -1, 1, 0, 0.8, colours);
  ASSERT_EQ(mirrored.size(), plain.size());
  // Mirroring about x = 300 sends x to 600 - x, so 280 becomes 320. Each corner keeps its number
  // and its u, which is what flips the picture; reordering the corners would cancel the flip.
  for (size_t s = 0; s < plain.size(); ++s)
    for (int k = 0; k < 4; ++k) {
      EXPECT_DOUBLE_EQ(mirrored[s].corners[k].x, 600 - plain[s].corners[k].x);
      EXPECT_DOUBLE_EQ(mirrored[s].corners[k].y, plain[s].corners[k].y);
      EXPECT_DOUBLE_EQ(mirrored[s].corners[k].u, plain[s].corners[k].u);
    }

  // Doubled and turned a quarter counterclockwise: the body's top-left (-20, -60) lands at
  // (-120, 40) from the placement.
  const auto turned = inst.layout(300, 400, 2, 2, 90, 1, colours);
  EXPECT_NEAR(turned[0].corners[0].x, 300 - 120, 1e-9);
  EXPECT_NEAR(turned[0].corners[0].y, 400 + 40, 1e-9);
}

TEST(SkeletonInstance, LeavesOutHiddenAndFullyTransparentSlots) {
  json doc = pal();
  doc["slots"][1]["attachment"] = nullptr;
  doc["slots"][2]["alpha"] = 0;
  SkeletonInstance inst = instance(doc);
  std::vector<int> shown;
  for (const DrawnSlot& s : inst.layout(0, 0, 1, 1, 0, 1)) shown.push_back(s.slot);
  // Slot 1 has no attachment and slot 2 has an alpha of 0. The remaining entries carry the
  // skeleton's slot numbers, so they go from 0 to 3 although they are neighbours in the list.
  EXPECT_EQ(shown, (std::vector<int>{0, 3}));
  // An instance alpha of 0 makes every slot transparent, so nothing is left to draw.
  EXPECT_TRUE(inst.layout(0, 0, 1, 1, 0, 0).empty());
}

// ---------------------------------------------------------------- with a backend

// A 2x2 opaque red picture.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
    0xCF, 0xC0, 0xF0, 0x1F, 0x84, 0x19, 0x60, 0x0C, 0x00, 0x47, 0xCA, 0x07, 0xF9, 0x67, 0x59,
    0x6E, 0xB7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

void write_file(const std::filesystem::path& file, const std::string& text) {
  // Creates the folders first, since opening a stream does not.
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps the picture's bytes from being changed by newline translation.
  std::ofstream(file, std::ios::binary) << text;
}

TEST(SkeletonInstance, DrawsTwoTexturedTrianglesPerSlot) {
  HeadlessPlatform platform(64, 64);
  ImageStore images(&platform);
  std::vector<uint8_t> rgba(64 * 70 * 4, 255);
  // 64 by 70 is the area that the pal's regions cover, and the size that the texture coordinates
  // are divided by below.
  const ImageId atlas = images.from_pixels(64, 70, rgba, "pal");
  ASSERT_NE(atlas, kNoImage);
  SkeletonInstance inst(std::make_shared<const Skeleton>(load(pal())), atlas);
  Draw draw(&images);
  View view;  // the port matches the view: drawing coordinates are pixels
  draw.begin_frame(view, view.port_w, view.port_h);
  RoleColours colours;
  colours.body = 0x0000FF;
  inst.draw(draw, 100, 200, -1, 1, 0, 0.5, colours);
  const DrawLayer& layer = draw.frame().screen;
  // Four slots, each of two triangles with three vertices, make 24.
  ASSERT_EQ(layer.vertices.size(), 4u * 6);
  // layout is tested by itself above, so here it serves as the reference, and only its conversion
  // into vertices is in question.
  const auto expected = inst.layout(100, 200, -1, 1, 0, 0.5, colours);
  // Both triangles share the diagonal from corner 0 to corner 2.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (size_t s = 0; s < expected.size(); ++s)
    for (int k = 0; k < 6; ++k) {
      const Vertex& v = layer.vertices[s * 6 + k];
      const QuadCorner& q = expected[s].corners[order[k]];
      EXPECT_FLOAT_EQ(v.x, static_cast<float>(q.x));
      EXPECT_FLOAT_EQ(v.y, static_cast<float>(q.y));
      EXPECT_FLOAT_EQ(v.u, static_cast<float>(q.u / 64));
      // Pixels become fractions of the atlas: the body's lower edge at 60 turns into 60/70.
      EXPECT_FLOAT_EQ(v.v, static_cast<float>(q.v / 70));
      EXPECT_EQ(v.color, blend_to_rgba(expected[s].blend, expected[s].alpha));
    }
  // The lowest byte of a blend colour is red, so 0x0000FF is pure red; an alpha of 0.5 becomes
  // 127.5, rounded to 128.
  EXPECT_EQ(layer.vertices[0].color, (Rgba{255, 0, 0, 128}));
}

TEST(SkeletonInstance, LoadsAFileWithTheAtlasBesideIt) {
  testing_support::ScratchDir dir;
  HeadlessPlatform platform(64, 64);
  ImageStore images(&platform);
  // A relative skeleton path is looked up under this directory, while the absolute one used below
  // is taken as it stands.
  images.set_data_dir(dir.path() / "data");
  // The size is passed because the bytes contain zeros, at which a plain C string would end.
  const std::string png(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
  write_file(dir.path() / "data/skeletons/pal.json", pal().dump());
  write_file(dir.path() / "data/skeletons/pal.png", png);
  write_file(dir.path() / "outside/party.json", pal().dump());
  // Sits beside party.json and outside the data directory, so the atlas must be looked for next to
  // the skeleton file.
  write_file(dir.path() / "outside/pal.png", png);

  std::string error;
  for (const std::filesystem::path& file :
       {std::filesystem::path("skeletons/pal.json"), dir.path() / "outside/party.json"}) {
    SCOPED_TRACE(file.string());
    auto inst = SkeletonInstance::load(images, file, error);
    ASSERT_TRUE(inst) << error;
    const Image* atlas = images.get(inst->atlas());
    ASSERT_NE(atlas, nullptr);
    // The width of 2 shows that the picture was really decoded from the file.
    EXPECT_EQ(atlas->width, 2);
    EXPECT_TRUE(inst->set_animation("Idle1"));
  }

  // The same skeleton loaded a moment ago; without its picture it must fail now, so an earlier
  // load does not stand in for the missing file.
  std::filesystem::remove(dir.path() / "outside/pal.png");
  EXPECT_FALSE(SkeletonInstance::load(images, dir.path() / "outside/party.json", error));
  EXPECT_NE(error.find("atlas"), std::string::npos) << error;
  EXPECT_FALSE(SkeletonInstance::load(images, "skeletons/none.json", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  write_file(dir.path() / "data/skeletons/bad.json", "{\"atlas\": \"pal.png\"}");
  EXPECT_FALSE(SkeletonInstance::load(images, "skeletons/bad.json", error));
  // The loader's own message follows the file name, so a fault can be traced to both the file and
  // the place in it.
  EXPECT_NE(error.find("bad.json: regions: missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace hp
