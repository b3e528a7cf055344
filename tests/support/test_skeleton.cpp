/*
 * Builds a tiny character from JSON held in the code, passing it through the text loader and
 * pairing it with a plain image from the scenario, so no art files are read.
 */
#include "tests/support/test_skeleton.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/game.h"
#include "runtime/skeleton.h"
#include "tests/support/scenario.h"

namespace hp::test {

SkeletonInstance test_character(Scenario& s) {
  // Each region's ox and oy is the point laid on its bone: the body, 40 by 60 with 20 and 30, is
  // centred on the origin. The cap's bone is at y -30 and its oy equals its height of 10, so it
  // spans -40 to -30, right on top of the body. Run1 ends on its first angle, -40, so it can
  // repeat without a jump.
  static const char* kJson = R"({
    "atlas": "test.png",
    "regions": {
      "body": {"x": 0, "y": 0, "w": 40, "h": 60, "ox": 20, "oy": 30},
      "cap":  {"x": 40, "y": 0, "w": 20, "h": 10, "ox": 10, "oy": 10},
      "arm":  {"x": 40, "y": 10, "w": 8, "h": 30, "ox": 4, "oy": 0}
    },
    "bones": [
      {"name": "root", "parent": null},
      {"name": "body", "parent": "root"},
      {"name": "cap", "parent": "body", "y": -30},
      {"name": "arm", "parent": "body", "x": 20, "y": -10}
    ],
    "slots": [
      {"name": "body", "bone": "body", "attachment": "body", "role": "body"},
      {"name": "cap", "bone": "cap", "attachment": "cap", "role": "cap"},
      {"name": "arm", "bone": "arm", "attachment": "arm", "role": "none"}
    ],
    "animations": {
      "Run1":    {"frames": 8,  "bones": {"arm": {"rotate": [{"frame": 0, "value": -40}, {"frame": 4, "value": 40}, {"frame": 8, "value": -40}]}}},
      "Idle1":   {"frames": 10},
      "Happy1":  {"frames": 5, "bones": {"body": {"translate": [{"frame": 0, "y": 0}, {"frame": 2, "y": -30}, {"frame": 5, "y": 0}]}}},
      "Appear1": {"frames": 4, "bones": {"root": {"scale": [{"frame": 0, "x": 0, "y": 0}, {"frame": 4, "x": 1, "y": 1}]}}}
    }
  })";
  std::string error;
  auto sk = load_skeleton_text(kJson, error);
  // An ASSERT cannot be used in a function that returns a value, so a load error is recorded here
  // and an empty skeleton stands in below.
  EXPECT_TRUE(sk) << error;
  // The regions reach no further than 60 in x and y, so they fit the 64 by 64 image.
  return SkeletonInstance(std::make_shared<const Skeleton>(sk ? std::move(*sk) : Skeleton{}),
                          s.solid_image(64, 64));
}

}  // namespace hp::test
