#pragma once
// A headless game run in-process for scenario tests: a fresh save directory, a trace, and
// helpers to step frames and read what the game wrote.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/session.h"

namespace hp::test {

class Scenario {
 public:
  // A new, empty save directory (removed when the scenario ends).
  Scenario();
  ~Scenario();

  // Options for a headless run on this scenario's save directory and trace.
  Options options() const;
  // Starts a run; fails the current test (and returns false) when the session cannot start.
  bool launch(Options opts);
  bool launch() { return launch(options()); }
  // Starts a run of a device that chose English before, straight onto `room`, and waits until
  // the screen's transition is over.
  bool launch_on(const std::string& room);
  // The same with more saved settings (say {"sound": 0}) merged into that device's.
  bool launch_on(const std::string& room, const nlohmann::json& setting);
  // The same with options of the test's own (a window size, product settings, a seed); their
  // `launch` is set to `room`.
  bool launch_on(const std::string& room, const nlohmann::json& setting, Options opts);
  // Options for a game screen's tests: this scenario's, with the generator's `seed` and the
  // product settings `config` (none when empty) written beside the save directory.
  Options seeded_options(uint64_t seed, const nlohmann::json& config) const;
  // Queues a tap (down now, up after `hold` frames) of touch point `id` and steps through it.
  void tap(double x, double y, int id = 0, int hold = 1);
  // Ends the current run (closing its trace).
  void end();
  // Tells the ad placement that an interstitial is (or is not) ready: its spacing passed and one
  // loaded. Fails the current test when there is no ad placement.
  void set_interstitial_ready(bool ready);

  Session& session() { return *session_; }
  Game& game() { return session_->game(); }
  void step(int frames = 1);
  // Steps until the room is `room` or `limit` frames have passed; true when it got there.
  bool step_until_room(const std::string& room, int limit = 600);
  // Steps until an entity of type T exists or `limit` frames have passed; the first one in
  // creation order, or null.
  template <class T>
  T* step_until_entity(int limit = 600) {
    for (int i = 0; i < limit && !game().exists<T>(); ++i) step();
    return game().first<T>();
  }
  // Moves touch point `id` from A to B as a finger does: down at A, `frames` frames of moves
  // evenly along the way (the last one onto B), up at B; one step after each.
  void drag(double ax, double ay, double bx, double by, int frames, int id = 0);
  std::string room() const;

  // Every line of the trace so far, parsed.
  std::vector<nlohmann::json> trace() const;
  std::vector<nlohmann::json> trace_of(const std::string& type) const;
  // A mark in the trace's sound lines, to read the voice lines spoken after it.
  size_t sound_mark() const { return trace_of("sound").size(); }
  // The voice lines started since `mark`, by asset name, in order.
  std::vector<std::string> voice_lines_since(size_t mark) const;
  // The frames at which a debug line with exactly this text was written.
  std::vector<int64_t> debug_frames(const std::string& text) const;
  // The rooms started, in order.
  std::vector<std::string> rooms_started() const;

  const std::filesystem::path& save_dir() const { return save_dir_; }
  const std::filesystem::path& trace_file() const { return trace_file_; }
  std::optional<nlohmann::json> read_json(const std::string& rel) const;
  void write_file(const std::string& rel, const std::string& text) const;
  // Writes a --config file of product settings beside the save directory; returns its path.
  std::filesystem::path write_config(const nlohmann::json& settings) const;
  // Options whose remote configuration never answers (an address where nothing listens).
  Options options_without_remote_answer() const;
  // Where screenshots for people to look at go.
  static std::filesystem::path output_dir();
  // A picture of `w` x `h` opaque pixels with its origin at its centre, for touch areas.
  ImageId solid_image(int w, int h);

 private:
  std::filesystem::path root_, save_dir_, trace_file_;
  std::unique_ptr<Session> session_;
};

}  // namespace hp::test
