// The runtime's own rules: the frame order, timers, handles, creation order, depth order and
// room changes, on a world without a backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/world.h"

namespace hp {
namespace {

using Log = std::vector<std::string>;

// Logs "name:event" from each hook it overrides, so that a test can compare the order of calls
// across phases and entities in one list. The log is shared and not owned.
struct Probe : Entity {
  HP_ENTITY(Probe)
  Probe(Log* log, std::string name) : log(log), name(std::move(name)) {}
  void note(const std::string& what) { log->push_back(name + ":" + what); }
  void on_create() override { note("create"); }
  void on_destroy() override { note("destroy"); }
  void on_begin_step() override { note("begin"); }
  void on_timer(int n) override { note("timer" + std::to_string(n)); }
  void on_step() override { note("step"); }
  void on_end_step() override { note("end"); }
  void on_draw() override { note("draw"); }
  void on_post_draw() override { note("post"); }
  void on_interface_draw() override { note("gui"); }
  void on_room_start() override { note("room_start"); }
  void on_room_end() override { note("room_end"); }
  void on_path_end() override { note("path_end"); }
  void on_async(const nlohmann::json& j) override { note("async"); }
  Log* log;
  std::string name;
};

struct Base : Entity {
  HP_ENTITY(Base)
  explicit Base(Log* log) : log(log) {}
  void on_create() override { log->push_back("base create"); }
  void on_destroy() override { log->push_back("base destroy"); }
  Log* log;
};
// The hooks are plain virtual functions: the base part runs only because each override calls it,
// first on creation and last on destruction.
struct Derived : Base {
  HP_ENTITY(Derived)
  using Base::Base;
  void on_create() override {
    Base::on_create();
    log->push_back("derived create");
  }
  void on_destroy() override {
    log->push_back("derived destroy");
    Base::on_destroy();
  }
};

// Destroys another entity in the begin step. The victim must be set before the next frame, since
// the hook does not check for null.
struct Killer : Entity {
  HP_ENTITY(Killer)
  Entity* victim = nullptr;
  void on_begin_step() override { victim->destroy(); }
};

// Makes one more Probe in every begin step. The log must be set before the frame runs, because the
// new probe writes to it on creation.
struct Maker : Entity {
  HP_ENTITY(Maker)
  Log* log = nullptr;
  void on_begin_step() override { world().create<Probe>(0, 0, log, "new"); }
};

class WorldTest : public ::testing::Test {
 protected:
  // The rooms hold nothing, so tests make their own entities. They first call start and run one
  // frame, because the room is only created in that frame.
  WorldTest() : world(WorldServices{}) {
    a = world.add_room(Room{"a", 0, {}, nullptr});
    b = world.add_room(Room{"b", 0, {}, nullptr});
  }
  World world;
  RoomId a, b;
  Log log;
};

TEST_F(WorldTest, OneFrameRunsThePhasesInOrder) {
  world.start(a);
  world.run_frame();  // the room is created at the start of frame 0
  Probe* p = world.create<Probe>(0, 0, &log, "p");
  // One countdown brings this to zero, so the timer fires in the very next frame.
  p->alarm[3] = 1;
  // The points lie one unit apart and the speed is 5, so the path ends within the same frame.
  p->path_start(std::make_shared<Path>(std::vector<PathPoint>{{0, 0, 100}, {1, 0, 100}}), 5, true);
  world.post(nlohmann::json{{"id", "x"}});
  // Drops "p:create", which was logged as soon as create ran.
  log.clear();
  world.run_frame();
  EXPECT_EQ(log, (Log{"p:async", "p:begin", "p:timer3", "p:step", "p:path_end", "p:end", "p:draw",
                      "p:post", "p:gui"}));
}

TEST_F(WorldTest, TimersCountDownOnEveryActiveTimerAndFireAtZeroOrBelow) {
  world.start(a);
  world.run_frame();
  Probe* p = world.create<Probe>(0, 0, &log, "p");
  // After 29 countdowns 0.4 is left, which is still above zero; the 30th gives -0.6 and fires.
  p->alarm[0] = 29.4;  // fires on the 30th countdown
  p->alarm[11] = 2;
  int frames_to_fire0 = 0, frames_to_fire11 = 0;
  for (int f = 1; f <= 40; ++f) {
    log.clear();
    world.run_frame();
    for (const auto& line : log) {
      // Keeps the last matching frame, so a timer that fired again within the 40 frames would fail
      // the check too.
      if (line == "p:timer0") frames_to_fire0 = f;
      if (line == "p:timer11") frames_to_fire11 = f;
    }
  }
  EXPECT_EQ(frames_to_fire0, 30);
  EXPECT_EQ(frames_to_fire11, 2);
  // The timer rests at -1 after firing, not at the -0.6 it had reached.
  EXPECT_EQ(p->alarm[0], -1);
}

TEST_F(WorldTest, ADestroyedEntitysHandleResolvesToNullAndIsNotReused) {
  world.start(a);
  world.run_frame();
  Probe* p = world.create<Probe>(0, 0, &log, "p");
  Handle<Probe> h = handle_of(p);
  const int64_t first_id = p->id();
  ASSERT_EQ(world.get(h), p);
  p->destroy();
  EXPECT_EQ(world.get(h), nullptr) << "resolves to null at once";
  world.run_frame();  // the slot is freed
  Probe* q = world.create<Probe>(0, 0, &log, "q");
  // Comparing the slot alone would let the old handle find q; the handle has to tell successive
  // occupants apart.
  EXPECT_EQ(world.get(h), nullptr) << "a new entity in the old slot is not the old one";
  EXPECT_NE(q->id(), first_id);
  EXPECT_EQ(world.get(handle_of(q)), q);
}

TEST_F(WorldTest, DestroyRunsAtOnceAndTheEntitySkipsTheRestOfTheFrame) {
  world.start(a);
  world.run_frame();
  // Created before p so that its begin step comes first; p is then gone before its own begin step
  // and logs neither that nor any later phase.
  auto* k = world.create<Killer>(0, 0);
  Probe* p = world.create<Probe>(0, 0, &log, "p");
  k->victim = p;
  log.clear();
  world.run_frame();
  EXPECT_EQ(log, (Log{"p:destroy"}));
}

TEST_F(WorldTest, AnEntityCreatedDuringAPhaseJoinsFromTheNextPhase) {
  world.start(a);
  world.run_frame();
  auto* m = world.create<Maker>(0, 0);
  m->log = &log;
  log.clear();
  world.run_frame();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "new:create");
  EXPECT_EQ(log[1], "new:step") << "no begin step in the phase that made it";
}

TEST_F(WorldTest, BaseCreatesFirstAndDestroysLast) {
  world.start(a);
  world.run_frame();
  Derived* d = world.create<Derived>(0, 0, &log);
  d->destroy();
  EXPECT_EQ(log, (Log{"base create", "derived create", "derived destroy", "base destroy"}));
}

TEST_F(WorldTest, DrawsByDepthGreatestFirstAndEqualDepthsInCreationOrder) {
  world.start(a);
  world.run_frame();
  const std::vector<std::pair<std::string, double>> made = {{"d5a", 5},  {"d0", 0},  {"d5b", 5},
                                                            {"dm1", -1}, {"d5c", 5}, {"d10", 10}};
  for (const auto& [name, depth] : made) world.create<Probe>(0, 0, &log, name)->depth = depth;
  log.clear();
  world.run_frame();
  Log draws;
  for (const auto& line : log)
    if (line.ends_with(":draw")) draws.push_back(line.substr(0, line.size() - 5));
  // The greatest depth is drawn first, so smaller depths end up on top. The three entities at
  // depth 5 keep their creation order even though "d0" was made between two of them.
  EXPECT_EQ(draws, (Log{"d10", "d5a", "d5b", "d5c", "d0", "dm1"}));
}

TEST_F(WorldTest, RoomChangeEndsAllDestroysTheNonPersistentAndStartsAll) {
  world.start(a);
  world.run_frame();
  Probe* keep = world.create<Probe>(0, 0, &log, "keep");
  keep->persistent = true;
  Probe* gone = world.create<Probe>(0, 0, &log, "gone");
  Handle<Probe> gone_h = handle_of(gone);
  // This only requests the change; the room is switched during the next run_frame, which is why
  // the log can be cleared in between.
  world.room_goto(b);
  log.clear();
  world.run_frame();
  EXPECT_EQ(world.room(), b);
  EXPECT_EQ(world.get(gone_h), nullptr);
  // The change comes after the frame's ordinary phases, which have already logged for both probes,
  // so only the last four lines belong to it.
  Log change(log.end() - 4, log.end());
  EXPECT_EQ(change, (Log{"keep:room_end", "gone:room_end", "gone:destroy", "keep:room_start"}));
}

TEST_F(WorldTest, MotionFollowsSpeedAndHeadingCounterclockwiseWithYDown) {
  world.start(a);
  world.run_frame();
  Probe* p = world.create<Probe>(100, 100, &log, "p");
  p->set_speed_direction(10, 90);  // straight up the screen
  world.run_frame();
  // A heading of 90 degrees points up and y grows downwards, so 10 units take y from 100 to 90.
  // The tolerance allows for a cosine of 90 degrees that is not exactly zero in floating point.
  EXPECT_NEAR(p->x, 100, 1e-9);
  EXPECT_NEAR(p->y, 90, 1e-9);
  // The previous position is the one held before this frame's motion.
  EXPECT_EQ(p->xprevious, 100);
  EXPECT_EQ(p->yprevious, 100);
}

}  // namespace
}  // namespace hp
