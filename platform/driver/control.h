#pragma once
// The automation interface (--control): one command a line in, one JSON line out for each,
// and nothing else on the output. Frames run only when a `step` says so.
//
//   step [N]                   run N frames (1)     {"ok":true,"frame":F,"room":"rm_menu"}
//   state                      nothing              the world's state answer
//   touch down|move|up ID X Y  queue a touch point  {"ok":true}
//   key NAME down|up           queue a desktop key  {"ok":true}
//   notify JSON                post a notification  {"ok":true}
//   network on|off             the connectivity     {"ok":true}
//   screenshot PATH            write the last frame {"ok":true}
//   quit                       end                  {"ok":true}
//
// A bad command answers {"ok":false,"error":"..."} and changes nothing. Positions are game
// units. Once the game ends itself (or its window is closed) a step runs no further frames;
// the answer to that step is the last one and the loop ends, as it does at the end of input.
#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace hp {

class World;

// What the control loop drives: a world and the way one of its frames is run (a session pumps
// its window's events and writes due screenshots around the world's frame).
class ControlTarget {
 public:
  virtual ~ControlTarget() = default;
  virtual World& world() = 0;
  // Runs one frame.
  virtual void step() = 0;
  // True once no more frames will run: the game ended itself or its window was closed.
  virtual bool finished() const = 0;
};

class Control {
 public:
  Control(ControlTarget& target, std::ostream& out) : target_(target), out_(out) {}

  // Reads commands until the end of input, a quit, or the end of the game. Returns the exit
  // status (0).
  int run(std::istream& in);
  // Executes one command line and writes its answer. False when the loop should end.
  bool execute(const std::string& line);

 private:
  // Each returns the answer; `go_on` is cleared when the loop should end.
  nlohmann::ordered_json dispatch(const std::string& command, const std::string& args, bool& go_on);
  nlohmann::ordered_json step(const std::string& args, bool& go_on);
  nlohmann::ordered_json state(const std::string& args);
  nlohmann::ordered_json touch(const std::string& args);
  nlohmann::ordered_json key(const std::string& args);
  nlohmann::ordered_json notify(const std::string& args);
  nlohmann::ordered_json network(const std::string& args);
  nlohmann::ordered_json screenshot(const std::string& args);
  nlohmann::ordered_json quit(const std::string& args, bool& go_on);
  void answer(const nlohmann::ordered_json& reply);

  ControlTarget& target_;
  std::ostream& out_;
};

}  // namespace hp
