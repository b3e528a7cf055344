#pragma once
// The app services: alive for the whole run, they carry the game's dealings with outside
// services other than advertising: remote configuration (which decides the analytics events
// that may be sent), the music of each screen, and the sound session at each screen end.
#include <array>
#include <string>

#include "core/game.h"
#include "language/loc_table.h"
#include "runtime/entity.h"

namespace hp {

class app_services : public Entity {
 public:
  HP_ENTITY(app_services)

  static constexpr int kReadAllowedEvents = 4;  // timer: reads the allowed analytics events
  void on_create() override;
  void on_timer(int n) override;
  void on_async(const nlohmann::json& data) override;
  void on_room_start() override;
  void on_room_end() override;
  void on_step() override;
  void on_draw() override {}
  void on_destroy() override;
  void describe(nlohmann::json& fields) const override;

 private:
  void read_allowed_events();

 public:
  // The desktop build's aid (with --dev): each Ctrl press opens the next of these dialogs.
  std::array<std::string, 4> arr_dlg{"start_lang", "no_inet", "exit", "rate_us"};
  double cnn = 0;
  // The interface string table; its text images are the global spr_text.
  LocTable loc;
  int text_sets_made = 0;  // how often the text images were made (start-up, language screen)
};

// The allowed event names from the text of "enable_metrica": its JSON array of texts, or
// nullopt when the text is not JSON or not an array.
std::optional<std::vector<std::string>> parse_enable_metrica(const std::string& text);

}  // namespace hp
