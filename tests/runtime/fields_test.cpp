// The field lists of the state answer: every listed member under its own name, conversions
// applied, references shown as ids, timers as "alarmN".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/world.h"

namespace hp {
namespace {

using J = nlohmann::json;

std::string twice(const std::string& s) { return s + s; }

// Longer than any entity's list, so a list that stops early shows.
struct Listed : Entity {
  HP_ENTITY(Listed)
  int a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7, a8 = 8, a9 = 9, a10 = 10;
  int a11 = 11, a12 = 12, a13 = 13, a14 = 14, a15 = 15, a16 = 16, a17 = 17, a18 = 18;
  int a19 = 19, a20 = 20, a21 = 21, a22 = 22, a23 = 23, a24 = 24, a25 = 25, a26 = 26;
  int a27 = 27, a28 = 28, a29 = 29, a30 = 30, a31 = 31, a32 = 32, a33 = 33, a34 = 34;
  bool flag = true;
  std::string word = "hue", word2 = "pal";
  EntityRef other, gone;
  std::vector<EntityRef> crowd;
  void describe(J& f) const override {
    HP_FIELDS(f, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18,
              a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34);
    HP_FIELDS(f, flag, word);
    HP_FIELDS_AS(f, twice, word2);
    HP_FIELDS_AS(f, field_ref, other, gone);
    HP_FIELDS_AS(f, field_refs, crowd);
    describe_alarms(f, {0, 11});
  }
};

TEST(FieldList, EveryListedMemberAppearsOnceUnderItsNameWithItsConversion) {
  World world{WorldServices{}};
  auto* e = world.create<Listed>(0, 0);
  auto* o = world.create<Listed>(0, 0);
  auto* g = world.create<Listed>(0, 0);
  e->other = o->ref();
  e->gone = g->ref();
  e->crowd = {o->ref(), g->ref()};
  e->alarm[11] = 7;
  g->destroy();

  J f = J::object();
  e->describe(f);
  J expected = {{"flag", true},           {"word", "hue"},   {"word2", "palpal"},
                {"other", o->id()},       {"gone", nullptr}, {"crowd", {o->id(), nullptr}},
                {"alarm0", -1},           {"alarm11", 7}};
  for (int n = 1; n <= 34; ++n) expected["a" + std::to_string(n)] = n;
  EXPECT_EQ(f, expected);
}

}  // namespace
}  // namespace hp
