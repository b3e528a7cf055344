// Command lines of the automation interface, one a line, against a headless world holding one
// entity that follows touch point 0 and draws its picture there (so any position a touch takes
// reaches the drawing and the screenshot). Every answer is one line of JSON with "ok"; a refused
// command says why and changes nothing.
//
// Two things are bounded so that an input cannot make the run take forever or write anywhere:
// a step runs at most kMaxStep frames, and a screenshot always goes to the scratch directory.
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "platform/driver/control.h"
#include "platform/headless/headless_platform.h"
#include "runtime/world.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

using nlohmann::json;

constexpr int kMaxStep = 16;
constexpr int kMaxLines = 64;

struct Follower : Entity {
  HP_ENTITY(Follower)
  void on_begin_step() override {
    const TouchPoint& p = world().input().point(0);
    if (p.down) {
      x = p.x;
      y = p.y;
    }
  }
  void on_async(const json& data) override { ++notes; }
  void describe(json& fields) const override { fields["notes"] = notes; }
  int notes = 0;
};

class ProbeTarget : public ControlTarget {
 public:
  ProbeTarget() : world_(services()) {
    world_.set_debug_echo(false);
    world_.add_room(Room{"rm_probe", 0, {}, [](World& w) {
                           std::vector<uint8_t> px(16 * 16 * 4, 255);
                           auto* f = w.create<Follower>(100, 100);
                           f->sprite_index = w.images().from_pixels(16, 16, px, "spr_probe");
                         }});
    world_.start(0);
  }
  World& world() override { return world_; }
  void step() override { world_.run_frame(); }
  bool finished() const override { return world_.quitting(); }

 private:
  WorldServices services() {
    WorldServices s;
    s.platform = &platform_;
    return s;
  }
  HeadlessPlatform platform_{160, 90};
  World world_;
};

std::string trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The line as it is run: a longer step is cut to kMaxStep frames, a screenshot written into the
// scratch directory.
std::string bounded(const std::string& line, const ScratchDir& dir) {
  const std::string text = trim(line);
  const size_t space = text.find_first_of(" \t");
  const std::string command = text.substr(0, space);
  const std::string args = space == std::string::npos ? "" : trim(text.substr(space));
  if (command == "screenshot" && !args.empty())
    return "screenshot " + (dir.path() / "shot.png").string();
  if (command != "step" || args.empty()) return line;
  for (const char c : args)
    if (!std::isdigit(static_cast<unsigned char>(c))) return line;
  const size_t digits = args.find_first_not_of('0');
  if (digits == std::string::npos) return line;  // step 0 is refused as it is
  if (args.size() - digits > 2 || std::stoi(args.substr(digits)) > kMaxStep)
    return "step " + std::to_string(kMaxStep);
  return line;
}

// What a refused command must leave as it was: the world's state and what the input will do.
std::string observable(World& world) {
  std::string out = world.state_json().dump(-1, ' ', false, json::error_handler_t::replace);
  for (int id = 0; id < kTouchPoints; ++id) out += world.input().will_be_down(id) ? '1' : '0';
  return out;
}

}  // namespace

int control_lines(const uint8_t* data, size_t size) {
  ScratchDir dir;
  ProbeTarget target;
  std::ostringstream out;
  Control control(target, out);
  const std::vector<std::string> lines = split(as_text(data, size), '\n', kMaxLines);
  for (const std::string& raw : lines) {
    const std::string line = bounded(raw, dir);
    const std::string before = observable(target.world());
    out.str("");
    const bool go_on = control.execute(line);
    const std::string text = out.str();
    const std::string shown = printable(line);
    if (!expect(!text.empty() && text.find('\n') == text.size() - 1,
                "\"" + shown + "\" answered not one line: " + printable(text)))
      return 0;
    const json reply = json::parse(text, nullptr, false);
    if (!expect(reply.is_object() && reply.contains("ok") && reply["ok"].is_boolean(),
                "\"" + shown + "\" answered no ok: " + printable(text)))
      return 0;
    if (reply["ok"] == false) {
      expect(reply.contains("error") && reply["error"].is_string(),
             "\"" + shown + "\" was refused without a reason");
      expect(observable(target.world()) == before,
             "the refused \"" + shown + "\" changed something");
    }
    if (!go_on) break;
  }
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::control_lines(data, size);
}
#endif
