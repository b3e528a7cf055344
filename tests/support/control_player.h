#pragma once
// A player that sees and touches a game only through the control protocol (the commands
// `state`, `touch`, `step` and `screenshot` of --control), as an outside script would.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/driver/control.h"
#include "tests/support/scenario.h"

namespace hp::test {

class ControlPlayer {
 public:
  explicit ControlPlayer(Scenario& s) : control_(s.session(), out_) {}

  nlohmann::json send(const std::string& line) {
    out_.str("");
    control_.execute(line);
    return nlohmann::json::parse(out_.str());
  }
  void step(int n = 1) { send("step " + std::to_string(n)); }
  nlohmann::json state() { return send("state"); }
  static std::vector<nlohmann::json> of_type(const nlohmann::json& st, const std::string& type) {
    std::vector<nlohmann::json> out;
    for (const auto& e : st["entities"])
      if (e["type"] == type) out.push_back(e);
    return out;
  }
  void touch(const std::string& phase, int id, double x, double y) {
    const nlohmann::json a = send("touch " + phase + " " + std::to_string(id) + " " +
                                  std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(a["ok"], true) << a.dump();
  }
  // Finger 0 down at (x, y), `frames` moves evenly to (to_x, to_y), up there; a step after each.
  void drag(double x, double y, double to_x, double to_y, int frames) {
    touch("down", 0, x, y);
    step();
    for (int i = 1; i <= frames; ++i) {
      touch("move", 0, x + (to_x - x) * i / frames, y + (to_y - y) * i / frames);
      step();
    }
    touch("up", 0, to_x, to_y);
    step();
  }
  void screenshot(const std::string& path) {
    const nlohmann::json a = send("screenshot " + path);
    EXPECT_EQ(a["ok"], true) << a.dump();
  }

 private:
  std::ostringstream out_;
  Control control_;
};

}  // namespace hp::test
