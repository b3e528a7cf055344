#pragma once
// A player for the fill-the-truck game that sees and touches the game only through the control
// protocol (the commands `state`, `touch` and `step` of --control), as an outside script would:
// it reads the truck and the pieces from the state answer and drags pieces with touch point 0.
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "tests/support/control_player.h"

namespace hp::test {

class TruckBot : public ControlPlayer {
 public:
  explicit TruckBot(Scenario& s) : ControlPlayer(s) {}

  static std::optional<nlohmann::json> by_id(const nlohmann::json& st, int64_t id) {
    for (const auto& e : st["entities"])
      if (e["id"] == id) return e;
    return std::nullopt;
  }
  std::optional<nlohmann::json> truck(const nlohmann::json& st) {
    const auto t = of_type(st, "g1_truck");
    return t.empty() ? std::nullopt : std::optional<nlohmann::json>(t[0]);
  }

  // A point of the piece's box that no other piece's box covers, for a press that takes it.
  static std::optional<std::pair<double, double>> free_point(const nlohmann::json& st,
                                                             const nlohmann::json& piece) {
    const auto& b = piece["bbox"];
    for (double fy : {0.5, 0.3, 0.7, 0.15, 0.85})
      for (double fx : {0.5, 0.3, 0.7, 0.15, 0.85}) {
        const double x = b[0].get<double>() + fx * (b[2].get<double>() - b[0].get<double>());
        const double y = b[1].get<double>() + fy * (b[3].get<double>() - b[1].get<double>());
        bool covered = false;
        for (const auto& o : of_type(st, "g1_shape")) {
          if (o["id"] == piece["id"] || o["bbox"].is_null()) continue;
          const auto& ob = o["bbox"];
          if (x >= ob[0] && x <= ob[2] && y >= ob[1] && y <= ob[3]) covered = true;
        }
        if (!covered) return std::make_pair(x, y);
      }
    return std::nullopt;
  }

  // Presses at (x, y), moves the finger to (to_x, to_y) over `frames` frames and lifts it there.
  void drag(double x, double y, double to_x, double to_y, int frames = 8) {
    ControlPlayer::drag(x, y, to_x, to_y, frames);
  }

  // Where a piece dropped lands in the truck: the middle of the truck's cargo bed.
  static std::pair<double, double> bed_of(const nlohmann::json& truck) {
    return {truck["x"].get<double>() + 70, truck["y"].get<double>() - 60};
  }
};

}  // namespace hp::test
