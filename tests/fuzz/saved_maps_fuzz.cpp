// The saved maps as start-up reads them. The first byte says where the rest goes: bit 0, 1 and 2
// write it as setting.json, metrica.json and upd.map; bit 3 launches the game a second time on
// what the first launch saved; bit 4 puts a folder where setting.json belongs, so nothing can
// replace it. Whatever the files hold, the maps afterwards are JSON objects holding every key the
// game reads, of the kind it reads, and what was saved reads back as the map in memory.
#include <memory>
#include <string>

#include "core/game.h"
#include "core/saved_state.h"
#include "platform/headless/headless_platform.h"
#include "runtime/storage.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

using nlohmann::json;

bool same_kind(const json& value, const json& fallback) {
  if (fallback.is_number()) return value.is_number();
  return value.type() == fallback.type();
}

void expect_keys(const json& map, const json& defaults, const std::string& file) {
  if (!expect(map.is_object(), file + " in memory is not an object: " + map.dump())) return;
  for (const auto& [key, fallback] : defaults.items()) {
    const auto it = map.find(key);
    expect(it != map.end() && same_kind(*it, fallback),
           file + " lacks \"" + key + "\" of the kind the game reads: " + map.dump());
  }
}

// What the storage holds reads back as the map in memory (when the file could be written).
void expect_saved(const Storage& storage, const json& map, const std::string& file) {
  const std::optional<std::string> text = storage.read(file);
  if (!text) return;
  expect(text->find('\n') == std::string::npos, file + " is saved on more than one line");
  const json saved = json::parse(*text, nullptr, false);
  expect(saved == map, file + " saved as " + printable(*text) + " but the game holds " +
                           map.dump(-1, ' ', false, json::error_handler_t::replace));
}

void expect_consistent(Game& game, const Storage& storage) {
  const Globals& g = game.g;
  expect_keys(g.setting, default_setting(), kSettingFile);
  expect_keys(g.metrica, default_metrica(), kMetricaFile);
  expect_keys(g.updMap, default_upd_map(), kUpdFile);
  if (!g.setting.is_object() || !g.updMap.is_object()) return;
  expect(g.updMap.value("immediate_start", json()) == 0, "immediate_start is not cleared");
  expect(g.setting.value("lang", json()) == g.current_mod, "current_mod is not the saved lang");
  expect(g.setting.value("run", json()) == g.run_count, "run_count is not the saved run");
  expect_saved(storage, g.setting, kSettingFile);
  expect_saved(storage, g.metrica, kMetricaFile);
  expect_saved(storage, g.updMap, kUpdFile);
}

struct Launch {
  explicit Launch(Storage& storage) {
    WorldServices services;
    services.platform = &platform;
    services.storage = &storage;
    game = std::make_unique<Game>(std::move(services));
    game->set_debug_echo(false);
  }
  HeadlessPlatform platform{64, 36};
  std::unique_ptr<Game> game;
};

}  // namespace

int saved_maps(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t how = data[0];
  const std::string text = as_text(data + 1, size - 1);
  ScratchDir dir;
  Storage storage(dir.path() / "save");
  std::string error;
  if (!expect(storage.open(error), "no save directory: " + error)) return 0;
  const char* files[] = {kSettingFile, kMetricaFile, kUpdFile};
  for (int i = 0; i < 3; ++i)
    if (how & (1 << i)) storage.write_atomic(files[i], text);
  const bool blocked = how & 0x10;
  if (blocked) {
    storage.remove(kSettingFile);
    storage.make_dir(kSettingFile);
  }

  Launch first(storage);
  get_setting(*first.game);
  expect_consistent(*first.game, storage);
  if (!(how & 0x08)) return 0;

  Launch second(storage);
  get_setting(*second.game);
  expect_consistent(*second.game, storage);
  // The count goes on from what was saved; a settings file that cannot be written starts over.
  const double expected = blocked ? 1 : first.game->g.run_count + 1;
  expect(second.game->g.run_count == expected,
         "the second launch counts run " + std::to_string(second.game->g.run_count) +
             " after run " + std::to_string(first.game->g.run_count));
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::saved_maps(data, size);
}
#endif
