/*
 * Runs a table of locale names through two_letter_language and compares each result with the
 * expected lower-case code, with "C" and "POSIX" counting as English.
 */
#include "platform/sdl/desktop_language.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

TEST(DesktopLanguage, ALocaleComesDownToItsTwoLetterLanguage) {
  struct Case {
    const char* locale;
    // Empty when no two-letter code leads the name, as with the three letters of "fil_PH".
    const char* language;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de"},
      {"pt-BR", "pt"},
      {"fr", "fr"},
      {"sr_RS@latin", "sr"},
      {"EN_gb", "en"},
      {"ru.KOI8-R", "ru"},
      {"C", "en"},
      {"C.UTF-8", "en"},
      {"POSIX", "en"},
      {"", ""},
      {"fil_PH", ""},
      {"12_34", ""},
      {"e", ""},
      {"_DE", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(two_letter_language(c.locale), c.language) << '"' << c.locale << '"';
}

}  // namespace
}  // namespace hp
