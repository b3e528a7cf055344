#pragma once
// The desktop's language, as the game's device language: the first of the user's preferred
// languages that SDL reports, then the LANG variable, each cut down to its two-letter code
// ("pt_BR.UTF-8" is "pt"). The C and POSIX locales mean English, and so does finding nothing.
#include <string>
#include <string_view>

namespace hp {

// The two-letter language of a locale name ("de_DE.UTF-8", "pt-BR", "fr", "C"); empty when it
// names no two-letter language ("", "fil", "12").
std::string two_letter_language(std::string_view locale);

std::string desktop_language();

}  // namespace hp
