// Asynchronous notifications reaching the game on its logo screen on a phone (--platform
// android, where the logo waits for the platform's files). Each line of the input is posted as
// an outside service would post it, then a frame runs: a line that is JSON goes as that value,
// any other line as a text value (bytes as they are, invalid UTF-8 included); an empty line only
// runs a frame. The game must go on: in one of its screens, its state still serialisable.
//
// Under libFuzzer one game serves every input, so the inputs reach past the logo screen and
// thousands go through a second instead of a few (a new game for each was most of the time);
// it starts again only when it ends itself. The test program's corpus run gives each input a
// game of its own, so every case stands alone.
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "core/rooms.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

using nlohmann::json;

constexpr size_t kMaxLines = 48;

std::unique_ptr<Session> phone_on_the_logo(const ScratchDir& dir) {
  Options o;
  o.headless = true;
  o.window_w = 160;
  o.window_h = 90;
  o.platform = PlatformType::Android;
  o.save_dir = dir.path() / "save";
  o.data_dir = std::filesystem::path(HUEPALS_DATA_DIR);
  o.seed = 1;
  std::string error;
  int status = 0;
  std::unique_ptr<Session> session = Session::create(o, error, status);
  if (!expect(session != nullptr, "the game does not start: " + error)) return nullptr;
  session->game().set_debug_echo(false);
  session->step();
  return session;
}

bool still_fine(Game& game, const std::string& after) {
  if (!expect(game.room() >= 0 && game.room() < kRoomCount,
              "after " + after + " the game is in no known room"))
    return false;
  std::string text;
  try {
    text = game.state_json().dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const json::exception& e) {
    return expect(false, "after " + after + " the state does not serialise: " + e.what());
  }
  return expect(json::parse(text, nullptr, false).is_object(),
                "after " + after + " the state is no JSON object");
}

// The game the inputs go to: a new one for each, or under libFuzzer one kept across inputs.
Session* game_for_input(std::unique_ptr<ScratchDir>& dir, std::unique_ptr<Session>& session) {
#ifdef HUEPALS_FUZZER
  static std::unique_ptr<ScratchDir> kept_dir;
  static std::unique_ptr<Session> kept;
  if (kept && !kept->finished()) return kept.get();
  kept.reset();
  kept_dir = std::make_unique<ScratchDir>();
  kept = phone_on_the_logo(*kept_dir);
  return kept.get();
#else
  dir = std::make_unique<ScratchDir>();
  session = phone_on_the_logo(*dir);
  return session.get();
#endif
}

}  // namespace

int notifications(const uint8_t* data, size_t size) {
  std::unique_ptr<ScratchDir> dir;
  std::unique_ptr<Session> own;
  Session* session = game_for_input(dir, own);
  if (!session) return 0;
  for (const std::string& line : split(as_text(data, size), '\n', kMaxLines)) {
    if (!line.empty()) {
      json value = json::parse(line, nullptr, false);
      if (value.is_discarded()) value = line;
      session->game().post(std::move(value));
    }
    session->step();
    if (!still_fine(session->game(), "\"" + printable(line) + "\"")) return 0;
  }
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::notifications(data, size);
}
#endif
