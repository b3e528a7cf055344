/*
 * Sends one event through send_first_time_event with two parameter lists, the first marked
 * "first_session", both ending in the language code.
 */
#include "language/lang_events.h"

#include "services/analytics.h"

namespace hp {

void send_language_tap(Game& game, const std::string& code) {
  send_first_time_event(game, "first_press_lang",
                        {"other", "first_session", "language_selection", "language_tap", code},
                        {"other", "language_selection", "language_tap", code});
}

}  // namespace hp
