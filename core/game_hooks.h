#pragma once
// What core/ and the lower folders ask of the folders above them. core/ knows the screens and
// start-up but none of the controllers, games or screens built on it; the game's wiring
// (app/wiring.cpp) fills these once, before the first frame, and the code below calls them
// by what they do. An empty hook does nothing (as in tests that build a bare game).
#include <functional>
#include <string>

namespace hp {

class Entity;
class Game;

struct GameHooks {
  // Start-up on the logo screen, in this order:
  // at once, before any ad service can ask for the age gate: the age gate's controller;
  std::function<void(Game&)> make_age_gate_controller;
  // once the logo has ended and the platform's files are ready, right after the saved
  // settings are read: the game's tables and the long-lived controllers;
  std::function<void(Game&)> make_controllers;
  // when the logo screen arms its way out: the ad placement.
  std::function<void(Game&)> make_ad_placement;

  // A door only a parent opens (the parental corner's, the language screen's): asks the
  // parental question over `asker`, which gets user event `answered` on a right answer.
  std::function<void(Game&, Entity& asker, int answered)> ask_parent;
  // The language screen's pack download, asked again from its dialog: true when it began.
  std::function<bool(Game&)> retry_download;
  // The interface string table's text for `key` in the current language; the key itself
  // where the table has none.
  std::function<std::string(Game&, const std::string& key)> interface_text;
};

}  // namespace hp
