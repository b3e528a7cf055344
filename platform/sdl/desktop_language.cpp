/*
 * Cuts a locale name down to two lowercase letters, asking SDL's list first and the environment
 * after it.
 */
#include "platform/sdl/desktop_language.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace hp {
namespace {

// Plain ASCII ranges, so the answer does not change with the process's C locale.
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string two_letter_language(std::string_view locale) {
  // The language is what comes before the territory, the code set and the modifier.
  const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
  if (language == "C" || language == "POSIX") return "en";
  if (language.size() != 2 || !is_letter(language[0]) || !is_letter(language[1])) return "";
  return {lower(language[0]), lower(language[1])};
}

std::string desktop_language() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string found;
    // The list ends at an entry with a null language; "fil" gives an empty string, so the loop
    // moves on to the next preference.
    for (const SDL_Locale* l = locales; l->language && found.empty(); ++l)
      found = two_letter_language(l->language);
    SDL_free(locales);
    if (!found.empty()) return found;
  }
  if (const char* lang = std::getenv("LANG")) {
    const std::string found = two_letter_language(lang);
    if (!found.empty()) return found;
  }
  return "en";
}

}  // namespace hp
