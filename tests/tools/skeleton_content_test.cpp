// The skeletons the build made: every one loads with the game's loader, its atlas is there
// and holds its regions, and the five characters carry the animations the games play, each
// cycle ending in the pose it began with (the entrance in the setup pose), so repeats never jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/skeleton.h"
#include "tests/support/skeleton_content.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = HUEPALS_DATA_DIR;

// Every JSON file of the data that has the shape of a skeleton.
std::vector<fs::path> skeleton_files() {
  std::vector<fs::path> out;
  for (const auto& entry : fs::recursive_directory_iterator(kData)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_object() && doc.contains("bones") && doc.contains("regions"))
      out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

Skeleton load_or_fail(const fs::path& file) {
  std::string error;
  auto sk = load_skeleton_file(file, error);
  EXPECT_TRUE(sk.has_value()) << error;
  return sk ? *sk : Skeleton{};
}

TEST(SkeletonContent, EverySkeletonLoadsAndItsAtlasHoldsItsRegions) {
  const auto files = skeleton_files();
  ASSERT_FALSE(files.empty()) << "no skeleton in " << kData;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const Skeleton sk = load_or_fail(file);
    const fs::path atlas = file.parent_path() / sk.atlas;
    const auto size = png_size(atlas);
    ASSERT_TRUE(size.has_value()) << "atlas " << sk.atlas << " missing or not a PNG";
    // Regions are in units of the art; the atlas may hold fewer pixels a unit.
    double density = 1;
    if (std::ifstream meta{fs::path(atlas).replace_extension(".json")})
      density = nlohmann::json::parse(meta, nullptr, false).value("density", 1.0);
    EXPECT_GT(density, 0);
    EXPECT_LE(density, 1);
    for (const auto& [name, r] : sk.regions) {
      EXPECT_LE((r.x + r.w) * density, size->first + 1e-6) << name;
      EXPECT_LE((r.y + r.h) * density, size->second + 1e-6) << name;
    }
    // What an animation switches a slot to must be a picture of the atlas.
    for (const auto& [anim_name, anim] : sk.animations)
      for (const auto& [slot, timeline] : anim.slots)
        for (const AttachmentKey& key : timeline.attachment)
          EXPECT_TRUE(key.name.empty() || sk.region(key.name))
              << anim_name << " " << sk.slots[slot].name << " " << key.name;
  }
}

// The box around the body-coloured pictures of the setup pose, in skeleton space.
Bounds body_bounds(const Skeleton& sk) {
  return pose_bounds(sk, evaluate(sk, "", 0),
                     [&](size_t i) { return sk.slots[i].role == SlotRole::Body; });
}

struct CharacterAnimation {
  const char* name;
  int min_frames, max_frames;
  bool loops;  // false for the entrance, which grows into the setup pose instead
};

const CharacterAnimation kCharacterAnimations[] = {
    {"Appear1", 18, 24, false},   {"Idle1", 60, 90, true}, {"Idle2", 60, 90, true},
    {"Run1", 14, 20, true},       {"Move1", 20, 30, true}, {"Happy1", 24, 36, true},
    {"Attention1", 24, 36, true}, {"No1", 20, 30, true},   {"No2", 20, 30, true},
    {"Drink1", 30, 45, true},
};

struct Character {
  const char* name;
  double body_height_min, body_height_max;  // at the scale the art is drawn
};

// The circle is drawn at twice the size, as the game halves it.
const Character kCharacters[] = {
    {"spr_a_circle", 400, 560}, {"spr_a_pentagon", 200, 280}, {"spr_a_rectangle", 200, 280},
    {"spr_a_square", 200, 280}, {"spr_a_triangle", 200, 280},
};

TEST(SkeletonContent, CharactersPlayEveryAnimationSeamlessly) {
  for (const Character& c : kCharacters) {
    SCOPED_TRACE(c.name);
    const Skeleton sk = load_or_fail(kData / "sprites" / (std::string(c.name) + ".json"));
    const Pose setup = evaluate(sk, "", 0);
    for (const CharacterAnimation& want : kCharacterAnimations) {
      SCOPED_TRACE(want.name);
      const Animation* anim = sk.animation(want.name);
      ASSERT_NE(anim, nullptr);
      EXPECT_GE(anim->frames, want.min_frames);
      EXPECT_LE(anim->frames, want.max_frames);
      // A repeat must not jump; the entrance must hand over to the setup pose.
      const Pose end = evaluate(sk, want.name, anim->frames);
      const Pose start = want.loops ? evaluate(sk, want.name, 0) : setup;
      EXPECT_EQ(pose_difference(sk, start, end), "");
    }
  }
}

TEST(SkeletonContent, CharactersStandOnTheCentreOfTheirBodies) {
  for (const Character& c : kCharacters) {
    SCOPED_TRACE(c.name);
    const Skeleton sk = load_or_fail(kData / "sprites" / (std::string(c.name) + ".json"));
    const Bounds b = body_bounds(sk);
    ASSERT_LT(b.left, b.right) << "no body-coloured picture";
    // The games place and mirror a character about its origin.
    const double tolerance = b.height() * 0.03;
    EXPECT_NEAR((b.left + b.right) / 2, 0, tolerance);
    EXPECT_NEAR((b.top + b.bottom) / 2, 0, tolerance);
    EXPECT_GE(b.height(), c.body_height_min);
    EXPECT_LE(b.height(), c.body_height_max);
  }
}

}  // namespace
}  // namespace hp::test
