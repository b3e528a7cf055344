/*
 * Turns text lines into calls on the driven world and writes one reply for each. A line goes from
 * run() to execute(), which splits it into a command and its arguments; dispatch() picks the
 * handler, and the handler checks its arguments before it touches the world. `go_on` starts true
 * and is cleared by step and quit, so the reply is still written before the loop ends.
 */
#include "platform/driver/control.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/json_text.h"
#include "runtime/world.h"

namespace hp {
namespace {

using Json = nlohmann::ordered_json;

Json ok() {
  return Json{{"ok", true}};
}

Json fail(const std::string& error) {
  return Json{{"ok", false}, {"error", error}};
}

std::string trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole text must be one number that fits: "12x", "+5" and an int64_t overflow are refused.
bool parse_int(const std::string& text, int64_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// strtod stops at the first character it cannot use, so the end is compared with the text's: "1.5"
// passes, "1.5px" does not. The finite test refuses "nan", "inf" and overflow such as "1e999".
bool parse_real(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

bool parse_phase(const std::string& text, Input::Phase& out) {
  static constexpr std::pair<std::string_view, Input::Phase> kPhases[] = {
      {"down", Input::Phase::Down}, {"move", Input::Phase::Move}, {"up", Input::Phase::Up}};
  for (const auto& [name, phase] : kPhases) {
    if (text != name) continue;
    out = phase;
    return true;
  }
  return false;
}

}  // namespace

int Control::run(std::istream& in) {
  for (std::string line; std::getline(in, line);)
    if (!execute(line)) break;
  return 0;
}

bool Control::execute(const std::string& line) {
  const std::string text = trim(line);
  // "touch down 0 10 20" gives "touch" and "down 0 10 20". Without a space, the search gives npos,
  // substr takes the whole text and the arguments stay empty; a blank line thus reaches dispatch()
  // as an empty command.
  const size_t space = text.find_first_of(" \t");
  const std::string command = text.substr(0, space);
  const std::string args = space == std::string::npos ? "" : trim(text.substr(space));
  bool go_on = true;
  const Json reply = dispatch(command, args, go_on);
  answer(reply);
  // Nobody reads the answers any more: stop rather than run frames for no one.
  return go_on && out_.good();
}

Json Control::dispatch(const std::string& command, const std::string& args, bool& go_on) {
  if (command == "step") return step(args, go_on);
  if (command == "state") return state(args);
  if (command == "touch") return touch(args);
  if (command == "key") return key(args);
  if (command == "notify") return notify(args);
  if (command == "network") return network(args);
  if (command == "screenshot") return screenshot(args);
  if (command == "quit") return quit(args, go_on);
  if (command.empty()) return fail("empty command");
  return fail("unknown command \"" + command + "\"");
}

Json Control::step(const std::string& args, bool& go_on) {
  int64_t count = 1;
  if (!args.empty() && (!parse_int(args, count) || count < 1))
    return fail("step wants a number of frames of 1 or more, not \"" + args + "\"");
  // The end is tested before each frame: if the game ends in frame 3 of `step 10`, seven frames
  // are not run, and the reply is still a success with the frame reached.
  for (int64_t i = 0; i < count && !target_.finished(); ++i) target_.step();
  go_on = !target_.finished();
  World& w = target_.world();
  Json reply = ok();
  reply["frame"] = w.frame();
  reply["room"] = w.room() == kNoRoom ? Json(nullptr) : Json(w.room_name(w.room()));
  return reply;
}

Json Control::state(const std::string& args) {
  if (!args.empty()) return fail("state takes nothing");
  return target_.world().state_json();
}

Json Control::touch(const std::string& args) {
  const std::vector<std::string> a = words(args);
  Input::Phase phase{};
  int64_t id = 0;
  double x = 0, y = 0;
  // The size test comes first, since the later tests index `a`.
  if (a.size() != 4 || !parse_phase(a[0], phase) || !parse_int(a[1], id) || !parse_real(a[2], x) ||
      !parse_real(a[3], y))
    return fail("touch wants down|move|up ID X Y, not \"" + args + "\"");
  if (id < 0 || id >= kTouchPoints)
    return fail("touch point " + a[1] + " does not exist (0 to " +
                std::to_string(kTouchPoints - 1) + ")");
  Input& input = target_.world().input();
  const int point = static_cast<int>(id);
  // The queue refuses a phase that does not fit the point's state; will_be_down() then picks the
  // message.
  if (!input.queue_touch(point, phase, x, y)) {
    return fail(input.will_be_down(point) ? "touch point " + a[1] + " is already down"
                                          : "touch point " + a[1] + " is not down");
  }
  return ok();
}

Json Control::key(const std::string& args) {
  const std::vector<std::string> a = words(args);
  Key k{};
  if (a.size() != 2 || !key_from_name(a[0], k) || (a[1] != "down" && a[1] != "up"))
    return fail("key wants back|shift|ctrl|tab|home down|up, not \"" + args + "\"");
  target_.world().input().queue_key(k, a[1] == "down");
  return ok();
}

Json Control::notify(const std::string& args) {
  // The arguments are not split into words here, so spaces inside JSON strings survive.
  nlohmann::json value = parse_json(args);
  if (value.is_discarded()) return fail("notify wants a JSON value, not \"" + args + "\"");
  target_.world().post(std::move(value));
  return ok();
}

Json Control::network(const std::string& args) {
  if (args != "on" && args != "off") return fail("network wants on or off, not \"" + args + "\"");
  target_.world().device().set_network(args == "on");
  return ok();
}

Json Control::screenshot(const std::string& args) {
  if (args.empty()) return fail("screenshot wants a file path");
  std::string error;
  // As with notify, the argument is used whole, so a path may contain spaces.
  if (!target_.world().platform().save_screenshot(args, error)) return fail(error);
  return ok();
}

Json Control::quit(const std::string& args, bool& go_on) {
  // A quit with arguments is refused and the loop goes on.
  if (!args.empty()) return fail("quit takes nothing");
  go_on = false;
  return ok();
}

// An indent of -1 keeps the JSON on one line, and line breaks inside strings come out escaped. The
// flush lets a reader that waits for this answer go on to its next command.
void Control::answer(const Json& reply) {
  // Texts from outside (a file name, a message) may not be valid UTF-8; the answer must still
  // be one line of JSON.
  out_ << reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
       << std::flush;
}

}  // namespace hp
