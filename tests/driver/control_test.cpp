// The control protocol, driven in-process over string streams against a world without a
// backend: what each command answers, what it changes, and that a bad one changes nothing.
#include "platform/driver/control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/world.h"

namespace hp {
namespace {

using nlohmann::json;

// Compared as a whole object, so an answer that carries any further field, such as a frame or an
// error, is not equal to it.
json ok_answer() {
  return json::parse(R"({"ok":true})");
}

// Notes what the game would see at the start of each frame.
struct Watcher : Entity {
  // The room's setup function creates it, and it gains one entry in seen for each begin-step
  // event. Because the first frame is 0, the default end_at of -1 matches no frame and the game
  // runs on until a test sets another value.
  HP_ENTITY(Watcher)
  struct Seen {
    int64_t frame;
    TouchPoint point0;
    bool back_pressed;
  };
  void on_begin_step() override {
    const Input& in = world().input();
    // The touch point is stored by value, so a later frame cannot alter what an earlier entry
    // recorded.
    seen.push_back({world().frame(), in.point(0), in.key_pressed(Key::Back)});
    if (world().frame() == end_at) world().device().end_application();
  }
  void on_async(const json& data) override { notes.push_back(data); }
  void describe(json& fields) const override { fields["notes"] = notes.size(); }
  std::vector<Seen> seen;
  std::vector<json> notes;
  int64_t end_at = -1;
};

// Wires a real world with default services, and so no platform, to the interface that Control
// drives. The room's setup function captures this and fills in watcher, so the object has to stay
// at one address. Each test that reads watcher has run at least one step before it does so.
class Target : public ControlTarget {
 public:
  Target() : world_(WorldServices{}) {
    world_.set_debug_echo(false);
    world_.add_room(
        Room{"rm_test", 0, {}, [this](World& w) { watcher = w.create<Watcher>(0, 0); }});
    world_.start(0);
  }
  World& world() override { return world_; }
  void step() override { world_.run_frame(); }
  bool finished() const override { return world_.quitting(); }
  Watcher* watcher = nullptr;

 private:
  World world_;
};

class ControlTest : public ::testing::Test {
 protected:
  // Runs one command and gives back its answer (the one line it wrote).
  json send(const std::string& line) {
    // Emptied first, so that the count below sees this command's answer alone. No line at all
    // fails the count just as two lines do.
    out.str("");
    last_go_on = control.execute(line);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    return json::parse(text);
  }
  Target target;
  std::ostringstream out;
  // Declared after target and out because it is built from both: members are constructed in this
  // order and destroyed in reverse.
  Control control{target, out};
  bool last_go_on = true;
};

TEST_F(ControlTest, StepRunsFramesAndAnswersTheLastFrameAndRoom) {
  EXPECT_EQ(send("step"), json::parse(R"({"ok":true,"frame":0,"room":"rm_test"})"));
  // The answer names the last frame run, not how many ran. The first step ran frame 0, this one
  // runs frames 1, 2 and 3, which makes four in all.
  EXPECT_EQ(send("step 3"), json::parse(R"({"ok":true,"frame":3,"room":"rm_test"})"));
  EXPECT_EQ(target.world().frames_run(), 4);
  EXPECT_TRUE(last_go_on);
}

TEST_F(ControlTest, StateIsTheWorldsAnswer) {
  send("step");
  const json state = send("state");
  EXPECT_EQ(state["ok"], true);
  EXPECT_EQ(state["frame"], 0);
  EXPECT_EQ(state["room"], "rm_test");
  EXPECT_TRUE(state["globals"].is_object());
  ASSERT_EQ(state["entities"].size(), 1u);
  EXPECT_EQ(state["entities"][0]["type"], "Watcher");
  // The value comes from the watcher's describe(), which shows that an entity's own fields reach
  // the answer.
  EXPECT_EQ(state["entities"][0]["fields"]["notes"], 0);
}

TEST_F(ControlTest, DownStepUpStepIsATap) {
  send("step");
  EXPECT_EQ(send("touch down 0 100.5 200"), ok_answer());
  send("step");
  EXPECT_EQ(send("touch up 0 110 210"), ok_answer());
  send("step");
  // One entry for each step: frame 0 before any touch, frame 1 with the press, frame 2 with the
  // release.
  const auto& seen = target.watcher->seen;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].point0.down);
  EXPECT_TRUE(seen[1].point0.started);
  EXPECT_DOUBLE_EQ(seen[1].point0.x, 100.5);
  EXPECT_DOUBLE_EQ(seen[1].point0.y, 200);
  EXPECT_TRUE(seen[2].point0.ended);
  // The release brings its own position: x is 110 here, no longer the 100.5 of the press.
  EXPECT_DOUBLE_EQ(seen[2].point0.x, 110);
}

TEST_F(ControlTest, AnUpGivenWithItsDownWaitsAFrame) {
  send("touch down 0 5 5");
  send("touch up 0 5 5");
  // Both touches were queued before any frame ran. Frame 0 sees only the start and frame 1 the
  // end; if both took effect at once, the game could miss the tap.
  send("step 2");
  const auto& seen = target.watcher->seen;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].point0.started);
  EXPECT_FALSE(seen[0].point0.ended);
  EXPECT_TRUE(seen[1].point0.ended);
}

TEST_F(ControlTest, MoveOrUpOfAPointNotDownIsRefused) {
  for (const char* line : {"touch move 1 5 5", "touch up 1 5 5"}) {
    const json answer = send(line);
    EXPECT_EQ(answer["ok"], false) << line;
    EXPECT_NE(answer["error"].get<std::string>().find("not down"), std::string::npos) << line;
  }
  // No step runs between these three commands, so whether a point is down must be judged from the
  // touches already queued, not from what the last frame saw.
  EXPECT_EQ(send("touch down 1 5 5")["ok"], true);
  EXPECT_EQ(send("touch move 1 6 6")["ok"], true);
  EXPECT_EQ(send("touch down 1 7 7")["ok"], false);  // already down
}

TEST_F(ControlTest, KeyIsSeenByTheNextFrame) {
  EXPECT_EQ(send("key back down"), ok_answer());
  send("step");
  EXPECT_EQ(send("key back up"), ok_answer());
  send("step");
  ASSERT_EQ(target.watcher->seen.size(), 2u);
  EXPECT_TRUE(target.watcher->seen[0].back_pressed);
  // The watcher records presses only, so the release is read from the world's input, which still
  // holds the state of the frame just run.
  EXPECT_TRUE(target.world().input().key_released(Key::Back));
  // Only acceptance of these names is checked here; no frame runs afterwards.
  for (const char* name : {"shift", "ctrl", "tab", "home"})
    EXPECT_EQ(send(std::string("key ") + name + " down")["ok"], true) << name;
}

TEST_F(ControlTest, NotifyPostsAnyJsonValueForTheNextFrame) {
  send("step");
  EXPECT_EQ(send(R"(notify {"id":"remote_config","status":1,"list":[1,"a",null]})"), ok_answer());
  // A bare number is a complete JSON value, so a notification need not be an object.
  EXPECT_EQ(send("notify 42"), ok_answer());
  // Posting only queues. The watcher gets both values during the next step, in the order they were
  // sent.
  EXPECT_TRUE(target.watcher->notes.empty());
  send("step");
  ASSERT_EQ(target.watcher->notes.size(), 2u);
  EXPECT_EQ(target.watcher->notes[0],
            json::parse(R"({"id":"remote_config","status":1,"list":[1,"a",null]})"));
  EXPECT_EQ(target.watcher->notes[1], 42);
}

TEST_F(ControlTest, NetworkSwitchesTheDevicesConnectivity) {
  EXPECT_EQ(send("network off"), ok_answer());
  EXPECT_FALSE(target.world().device().network());
  EXPECT_EQ(send("network on"), ok_answer());
  EXPECT_TRUE(target.world().device().network());
}

TEST_F(ControlTest, ABadCommandAnswersAnErrorAndChangesNothing) {
  // All of these go to one world in turn, so the move and the up of point 0 are refused only as
  // long as none of the downs before them took effect. The other entries cover unknown or wrongly
  // cased names, missing or surplus words, numbers out of range or not finite, and broken JSON.
  const std::vector<std::string> bad = {"",
                                        "   ",
                                        "jump",
                                        "STEP",
                                        "step 0",
                                        "step -2",
                                        "step x",
                                        "step 1 2",
                                        "step 1.5",
                                        "state now",
                                        "touch",
                                        "touch press 0 1 1",
                                        "touch down 5 1 1",
                                        "touch down -1 1 1",
                                        "touch down 0 x 1",
                                        "touch down 0 1",
                                        "touch down 0 1 1 1",
                                        "touch down 0 nan 1",
                                        "touch down 0 inf 1",
                                        "touch down one 1 1",
                                        "touch move 0 1 1",
                                        "touch up 0 1 1",
                                        "key space down",
                                        "key back press",
                                        "key back",
                                        "key",
                                        "notify",
                                        "notify {bad",
                                        "notify {\"a\":1} trailing",
                                        "network maybe",
                                        "network",
                                        "network on off",
                                        "screenshot",
                                        "quit now"};
  for (const std::string& line : bad) {
    const json answer = send(line);
    EXPECT_EQ(answer["ok"], false) << "'" << line << "'";
    EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty())
        << "'" << line << "'";
    // A refusal must not end the session; execute() returns false only when the loop should stop.
    EXPECT_TRUE(last_go_on) << "'" << line << "'";
  }
  EXPECT_EQ(target.world().frames_run(), 0);
  EXPECT_TRUE(target.world().device().network());
  // Touches, keys and notifications show up only once a frame runs, so one good step brings out
  // anything a refused command might have left queued.
  send("step");
  ASSERT_EQ(target.watcher->seen.size(), 1u);
  EXPECT_FALSE(target.watcher->seen[0].point0.started);
  EXPECT_FALSE(target.watcher->seen[0].back_pressed);
  EXPECT_TRUE(target.watcher->notes.empty());
}

TEST_F(ControlTest, RunAnswersEveryLineUntilQuitAndIgnoresTheRest) {
  // The carriage return after the first step must not spoil the command. Four lines are answered,
  // quit included, and the step after it is never run, which leaves 1 + 2 = 3 frames.
  std::istringstream in("step\r\nbogus\nstep 2\nquit\nstep\n");
  EXPECT_EQ(control.run(in), 0);
  std::istringstream answers(out.str());
  std::vector<json> lines;
  for (std::string l; std::getline(answers, l);) lines.push_back(json::parse(l));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["frame"], 0);
  EXPECT_EQ(lines[1]["ok"], false);
  EXPECT_EQ(lines[2]["frame"], 2);
  EXPECT_EQ(lines[3], ok_answer());
  EXPECT_EQ(target.world().frames_run(), 3);
}

TEST_F(ControlTest, EndOfInputEndsWithStatusZero) {
  std::istringstream in("step\nstep");  // the last line has no line break
  // Running out of input ends the loop just as quit does, and the unfinished last line still
  // counts as a command, hence two frames.
  EXPECT_EQ(control.run(in), 0);
  EXPECT_EQ(target.world().frames_run(), 2);
}

TEST_F(ControlTest, AStepStopsWhenTheGameEndsItselfAndTheLoopEnds) {
  send("step");
  target.watcher->end_at = 2;
  // Frame 0 has already run, so ten more would reach frame 10. The watcher ends the application
  // during frame 2, and that frame is still completed, counted and reported, giving three frames
  // in all.
  EXPECT_EQ(send("step 10"), json::parse(R"({"ok":true,"frame":2,"room":"rm_test"})"));
  // The step itself succeeds, yet execute() returns false because the target is finished.
  EXPECT_FALSE(last_go_on);
  EXPECT_EQ(target.world().frames_run(), 3);
}

}  // namespace
}  // namespace hp
