/*
 * Runs complete game sessions inside a private temporary directory and reports what happened in
 * them. A test takes options, launches, queues touches and steps frames, then reads the trace and
 * save files back from disk. Stepping, input and room queries need a running session, while the
 * file readers also work after end(). Launching again within one Scenario keeps the same
 * directories, so a second session finds the first one's saves.
 */
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "ads/mediation.h"

namespace hp::test {

Scenario::Scenario() {
  std::random_device rd;
  // Random parts in the name keep test processes running side by side out of each other's files.
  root_ = std::filesystem::temp_directory_path() /
          ("huepals-scenario-" + std::to_string(rd()) + std::to_string(rd()));
  save_dir_ = root_ / "save";
  trace_file_ = root_ / "trace.jsonl";
  std::filesystem::create_directories(root_);
}

Scenario::~Scenario() {
  // The session goes first, so it is no longer using the directory when that is removed. The
  // error_code overload keeps a failed removal from throwing in the destructor.
  session_.reset();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

Options Scenario::options() const {
  Options o;
  o.headless = true;
  o.save_dir = save_dir_;
  o.data_dir = std::filesystem::path(HUEPALS_DATA_DIR);
  o.trace = trace_file_;
  // A fixed seed, so a run can be repeated; seeded_options replaces it.
  o.seed = 1;
  o.system_config.clear();  // the machine's own product settings would change what tests see
  return o;
}

bool Scenario::launch(Options opts) {
  // The old session ends before the new one is created, so two never share the save directory and
  // trace file.
  session_.reset();
  std::string error;
  int status = 0;
  session_ = Session::create(opts, error, status);
  if (!session_) {
    ADD_FAILURE() << "the session did not start (" << status << "): " << error;
    return false;
  }
  session_->game().set_debug_echo(false);
  return true;
}

void Scenario::end() {
  session_.reset();
}

Options Scenario::seeded_options(uint64_t seed, const nlohmann::json& config) const {
  Options o = options();
  o.seed = seed;
  // An empty object leaves the option's own default, and no file is written.
  if (!config.empty()) o.config = write_config(config);
  return o;
}

void Scenario::set_interstitial_ready(bool ready) {
  mediation* m = game().first<mediation>();
  // Looks in the running game, so the room that holds the placement must have been reached first.
  if (!m) {
    ADD_FAILURE() << "no ad placement on " << room();
    return;
  }
  m->time_inter = ready;
  m->int_load = ready;
}

void Scenario::step(int frames) {
  for (int i = 0; i < frames; ++i) session_->step();
}

bool Scenario::step_until_room(const std::string& room, int limit) {
  for (int i = 0; i < limit; ++i) {
    // Tested before stepping, so a room already reached costs no frame. The return below covers
    // arrival on the very last step.
    if (this->room() == room) return true;
    session_->step();
  }
  return this->room() == room;
}

std::string Scenario::room() const {
  const Game& g = session_->game();
  return g.room_name(g.room());
}

std::vector<nlohmann::json> Scenario::trace() const {
  std::vector<nlohmann::json> out;
  std::ifstream in(trace_file_);
  std::string line;
  while (std::getline(in, line)) {
    // A line that does not parse, such as one only partly written while the session runs, is
    // skipped without an exception.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) out.push_back(std::move(j));
  }
  return out;
}

std::vector<nlohmann::json> Scenario::trace_of(const std::string& type) const {
  std::vector<nlohmann::json> out;
  for (auto& j : trace())
    if (j.value("type", "") == type) out.push_back(j);
  return out;
}

// mark counts sound events of any kind, not just voices: with 8 sounds and mark 5, entries 5 to 7
// are examined. Take it from trace_of("sound").size() before the action.
std::vector<std::string> Scenario::voice_lines_since(size_t mark) const {
  std::vector<std::string> out;
  const auto sounds = trace_of("sound");
  for (size_t i = mark; i < sounds.size(); ++i)
    if (sounds[i].value("kind", "") == "voice") out.push_back(sounds[i].value("asset", ""));
  return out;
}

std::vector<int64_t> Scenario::debug_frames(const std::string& text) const {
  std::vector<int64_t> out;
  for (auto& j : trace_of("debug"))
    if (j.value("text", "") == text) out.push_back(j["frame"].get<int64_t>());
  return out;
}

std::vector<std::string> Scenario::rooms_started() const {
  std::vector<std::string> out;
  for (auto& j : trace_of("room_start")) out.push_back(j["room"].get<std::string>());
  return out;
}

std::optional<nlohmann::json> Scenario::read_json(const std::string& rel) const {
  std::ifstream in(save_dir_ / rel);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  // Malformed or empty text gives the same result as a missing file.
  if (j.is_discarded()) return std::nullopt;
  return j;
}

void Scenario::write_file(const std::string& rel, const std::string& text) const {
  std::filesystem::create_directories((save_dir_ / rel).parent_path());
  // The stream closes within the statement, so a session launched next sees the whole file.
  std::ofstream(save_dir_ / rel) << text;
}

std::filesystem::path Scenario::output_dir() {
  // A build-time path and not root_, which the destructor deletes.
  std::filesystem::path dir(HUEPALS_TEST_OUTPUT);
  std::filesystem::create_directories(dir);
  return dir;
}

bool Scenario::launch_on(const std::string& room) {
  return launch_on(room, nlohmann::json::object());
}

bool Scenario::launch_on(const std::string& room, const nlohmann::json& setting) {
  return launch_on(room, setting, options());
}

bool Scenario::launch_on(const std::string& room, const nlohmann::json& setting, Options opts) {
  nlohmann::json saved = {{"lang", "en"}, {"run", 1}};
  // Keys in setting win over the two above: {"lang": "de"} gives lang "de" and still run 1. A
  // value that is not an object is ignored.
  if (setting.is_object()) saved.update(setting);
  // Written before launch, so the file is in place when the session starts.
  write_file("setting.json", saved.dump());
  opts.launch = room;
  if (!launch(opts)) return false;
  if (!step_until_room(room, 120)) {
    ADD_FAILURE() << "never reached " << room;
    return false;
  }
  // Waits up to 60 more frames for auto_present and returns true even if it never comes.
  for (int i = 0; i < 60 && !game().auto_present(); ++i) step();
  return true;
}

void Scenario::tap(double x, double y, int id, int hold) {
  Input& in = game().input();
  in.queue_touch(id, Input::Phase::Down, x, y);
  // The finger stays down for hold frames, and the release takes one more.
  step(hold);
  in.queue_touch(id, Input::Phase::Up, x, y);
  step();
}

void Scenario::drag(double ax, double ay, double bx, double by, int frames, int id) {
  Input& in = game().input();
  in.queue_touch(id, Input::Phase::Down, ax, ay);
  step();
  for (int i = 1; i <= frames; ++i) {
    // From 100 to 200 in 4 frames the moves land on 125, 150, 175 and 200, so the release adds no
    // travel. The whole drag takes frames + 2 steps.
    const double t = static_cast<double>(i) / frames;
    in.queue_touch(id, Input::Phase::Move, ax + (bx - ax) * t, ay + (by - ay) * t);
    step();
  }
  in.queue_touch(id, Input::Phase::Up, bx, by);
  step();
}

ImageId Scenario::solid_image(int w, int h) {
  // Four bytes per pixel, all 255, make opaque white. The cast comes first so the product is
  // computed in size_t and not in int.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
  const ImageId img = game().images().from_pixels(w, h, px, "test_solid");
  game().images().set_origin(img, w / 2.0, h / 2.0);
  return img;
}

std::filesystem::path Scenario::write_config(const nlohmann::json& settings) const {
  // One fixed name, so a later call overwrites the settings of an earlier one.
  const auto path = root_ / "config.json";
  std::ofstream(path) << settings.dump();
  return path;
}

Options Scenario::options_without_remote_answer() const {
  Options o = options();
  // Port 9 (discard) on the loopback: nothing listens, the fetch fails and answers fetch 0.
  o.config = write_config({{"remote_config_source", "http://127.0.0.1:9/config.json"}});
  return o;
}

}  // namespace hp::test
