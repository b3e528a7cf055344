// A record file (misc/discovered_rooms.map and its kind) with any content, read with
// load_struct. A record is there exactly when the file's first line is JSON; saved again and
// read back, it is the same record.
#include <memory>
#include <string>

#include "core/game.h"
#include "core/saved_state.h"
#include "runtime/json_text.h"
#include "platform/headless/headless_platform.h"
#include "runtime/storage.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

using nlohmann::json;

std::string first_line(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int saved_record(const uint8_t* data, size_t size) {
  const std::string text = as_text(data, size);
  ScratchDir dir;
  Storage storage(dir.path() / "save");
  std::string error;
  if (!expect(storage.open(error), "no save directory: " + error)) return 0;
  if (!expect(storage.write_atomic(kDiscoveredRoomsFile, text), "cannot write the record"))
    return 0;

  HeadlessPlatform platform(64, 36);
  WorldServices services;
  services.platform = &platform;
  services.storage = &storage;
  Game game(std::move(services));
  game.set_debug_echo(false);

  const std::optional<json> record = load_struct(game, kDiscoveredRoomsFile);
  // A first line nested deeper than the game ever writes counts as damaged.
  const json line = parse_json(first_line(text));
  expect(record.has_value() == !line.is_discarded(),
         "load_struct and the first line disagree on " + printable(text));
  if (!record) return 0;
  expect(*record == line, "load_struct read something else than the first line");

  save_struct(game, *record, kDiscoveredRoomsFile);
  const std::optional<json> again = load_struct(game, kDiscoveredRoomsFile);
  expect(again == record, "a saved record reads back otherwise: " +
                              printable(storage.read(kDiscoveredRoomsFile).value_or("(none)")));
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::saved_record(data, size);
}
#endif
