#include "app/app_services.h"

#include "audio/sound.h"
#include "core/routines.h"
#include "language/spr_text_set.h"
#include "runtime/json_text.h"
#include "ui/dlg.h"

namespace hp {

std::optional<std::vector<std::string>> parse_enable_metrica(const std::string& text) {
  const nlohmann::json j = parse_json(text);
  if (j.is_discarded() || !j.is_array()) return std::nullopt;
  std::vector<std::string> names;
  // Names are compared as texts; an entry that is no text can never match one.
  for (const auto& v : j)
    if (v.is_string()) names.push_back(v.get<std::string>());
  return names;
}

void app_services::on_create() {
  persistent = true;
  Game& g = game<Game>();
  g.g.allowed_metrica_folders.clear();
  if (g.device().platform() == PlatformType::Android)
    if (TextRenderer* text = g.platform().text_renderer()) text->set_font_family("Roboto");
  if (auto problem = loc.load(g.data_dir())) sd(g, *problem);
  ums_loc_table_init(loc, g.g.current_mod);
  make_spr_text(g, loc);
  ++text_sets_made;
  if (g.remote_config) g.remote_config->start("enable_metrica;[]", 0);
  alarm[kReadAllowedEvents] = 1;
}

void app_services::read_allowed_events() {
  Game& g = game<Game>();
  const std::string value = g.remote_config ? g.remote_config->get_string("enable_metrica") : "[]";
  sd(g, "enable_metrica: " + value);
  if (auto names = parse_enable_metrica(value)) {
    g.g.allowed_metrica_folders = std::move(*names);
    return;
  }
  sd(g, "Error parsing 'enable_metrica' json. Defaulting to empty array.");
  g.g.allowed_metrica_folders.clear();
}

void app_services::on_timer(int n) {
  if (n == kReadAllowedEvents) read_allowed_events();
}

void app_services::on_async(const nlohmann::json& data) {
  if (!data.is_object() || data.value("id", nlohmann::json()) != "remote_config") return;
  const auto fetch = data.find("fetch");
  // Anything but a fetch of 0 means fresh values can be read.
  if (fetch != data.end() && fetch->is_number() && fetch->get<double>() == 0) {
    Game& g = game<Game>();
    const std::string why = g.remote_config ? g.remote_config->last_error() : "";
    sd(g, "remote configuration not loaded" + (why.empty() ? "" : ": " + why));
    return;
  }
  alarm[kReadAllowedEvents] = 1;
  game<Game>().g.remote_init = true;
}

void app_services::on_room_start() {
  Entity::on_room_start();
  Game& g = game<Game>();
  music_by_screen(g);
  if (g.g.room_pre == rm_langSel) {
    remake_spr_text(g, loc);
    ++text_sets_made;
  }
}

void app_services::on_destroy() {
  release_spr_text(game<Game>());
  Entity::on_destroy();
}

void app_services::on_room_end() {
  ss_stop(game<Game>());
  Entity::on_room_end();
}

void app_services::on_step() {
  Game& g = game<Game>();
  if (!g.dev() || !g.device().is_desktop() || !g.input().key_pressed(Key::Ctrl)) return;
  // One dialog at a time: the open one closes before the next opens.
  if (dlg* open = g.first<dlg>()) open->user_event(dlg::kClose);
  const std::string& name = arr_dlg[static_cast<size_t>(cnn)];
  cnn = static_cast<double>((static_cast<size_t>(cnn) + 1) % arr_dlg.size());
  // The language dialog takes neither the back key nor a touch beside it and leads only to the
  // language screen's ways on: off that screen it could not be left, so the aid skips it there.
  if (name == "start_lang" && g.room() != rm_langSel) return;
  open_dialog(g, name);
}

void app_services::describe(nlohmann::json& f) const {
  HP_FIELDS(f, arr_dlg, cnn, text_sets_made);
  describe_alarms(f, {kReadAllowedEvents});
}

}  // namespace hp
