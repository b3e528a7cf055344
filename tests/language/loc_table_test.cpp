/*
 * Checks the interface texts from two directions: the strings.json that ships with the game, and
 * the way LocTable copes with files that are damaged or incomplete. The shipped file is read once
 * through the table, as the game does, and once as raw JSON, since the table fills gaps with
 * English and would hide them. A small strict UTF-8 decoder turns texts into code points so that
 * script and punctuation can be judged letter by letter. The table is used in a fixed order: load,
 * then ums_loc_table_init to build the lists, then ums_loc_table_switch to change language.
 * kEnglish serves as the expected wording and as the built-in fallback throughout.
 */
#include "language/loc_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using testing_support::ScratchDir;

// The English texts of the keys the interface shows, as the product gives them.
const std::vector<std::pair<std::string, std::string>> kEnglish = {
    {"other_games", "Other games"},
    {"rate_us", "Rate us"},
    {"ok", "Ok"},
    {"no_internet", "Oops. No internet connection!"},
    {"leave_feedback", "Leave feedback"},
    {"like_game", "Like our game?"},
    {"rate_it", "Rate it!"},
    {"exit", "Are you sure you want to quit?"},
    {"privacy_policy", "Privacy Policy"},
    {"terms_of_use", "Terms of use"},
};

// Has to stay in step with kWritings, which describes how each of these languages is written; a
// test below compares the two sizes.
const std::vector<std::string> kLanguages = {"ru", "en", "ar", "de", "es", "fa", "fr",
                                             "hi", "id", "it", "nl", "pl", "pt", "ro",
                                             "th", "tr", "uk", "vi", "zh"};

std::filesystem::path shipped_file() {
  return std::filesystem::path(HUEPALS_DATA_DIR) / "strings" / "strings.json";
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which ShippedFile's set-up turns into a failure.
std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before a test loads it.
  std::ofstream(file, std::ios::binary) << bytes;
}

// Tells from the first byte how many must follow, or -1 if no character can start with it. 0x80 to
// 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards
// would pass U+10FFFF.
int continuation_bytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead < 0xE0) return 1;
  if (lead >= 0xE0 && lead < 0xF0) return 2;
  if (lead >= 0xF0 && lead < 0xF5) return 3;
  return -1;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
std::optional<std::u32string> decode_utf8(const std::string& bytes) {
  // The smallest value that needs each number of extra bytes. Anything below it was written longer
  // than necessary.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int extra = continuation_bytes(lead);
    // The last byte needed is at i + extra and has to exist. In "a\xE2\x80" the lead at index 1
    // wants two more, and 1 + 2 = 3 is already the size, so the text is cut short.
    if (extra < 0 || i + extra >= bytes.size()) return std::nullopt;
    // The shift leaves the lead byte's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07
    // for three.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, which is
      // é.
      c = (c << 6) | (next & 0x3F);
    }
    // Some broken forms show only in the finished value: E0 80 AF comes to 0x2F, below 0x800; ED
    // A0 80 to the surrogate 0xD800; F4 90 80 80 to 0x110000.
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

std::string code_point(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

TEST(Utf8Decoder, TellsWellFormedFromBroken) {
  EXPECT_EQ(decode_utf8("Ok \xC3\xA9\xE2\x80\xAF\xF0\x9F\x98\x80"),
            std::u32string(U"Ok \u00E9\u202F\U0001F600"));
  for (const std::string bad : {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\x80", "a\xE2\x80"}) {
    // PrintToString escapes the bytes, so a failure message stays readable although the text
    // itself is not valid UTF-8.
    EXPECT_FALSE(decode_utf8(bad)) << testing::PrintToString(bad);
  }
}

// Wider than spaces proper: 0x200B to 0x200F and 0xFEFF are invisible marks that would slip past
// an eye looking for stray blanks at the end of a text.
bool is_space(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200F) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Loads the shipped file but builds no lists, so each test calls init with the code it needs. The
// message is kept because only one test is about it.
class ShippedTable : public testing::Test {
 protected:
  void SetUp() override { message_ = table_.load(HUEPALS_DATA_DIR); }
  LocTable table_;
  std::optional<std::string> message_;
};

TEST_F(ShippedTable, LoadsWithoutAnyGap) {
  // No message means the loader found nothing to fill in or complain about.
  EXPECT_EQ(message_, std::nullopt);
  for (const std::string& code : kLanguages) EXPECT_TRUE(table_.has_language(code)) << code;
}

TEST_F(ShippedTable, EnglishIsTheProductsWording) {
  ums_loc_table_init(table_, "en");
  for (const auto& [key, text] : kEnglish) EXPECT_EQ(ums_get_loc_text(table_, key), text) << key;
}

TEST_F(ShippedTable, EveryLanguageHasItsOwnTextForEveryKey) {
  ums_loc_table_init(table_, "en");
  for (const std::string& code : kLanguages) {
    if (code == "en") continue;
    // Switching over one table, and not making a new one for each language, also shows that no
    // text of the previous language lingers.
    ums_loc_table_switch(table_, code);
    for (const auto& [key, english] : kEnglish) {
      const std::string text = ums_get_loc_text(table_, key);
      EXPECT_FALSE(text.empty()) << code << "." << key;
      // "ok" may rightly be "OK" or the like; every other text copied from English is a slip.
      if (key != "ok") {
        EXPECT_NE(text, english) << code << "." << key;
      }
    }
  }
}

// Codes are matched exactly: "EN" and "de-DE" are not tidied up here, so callers must pass a table
// code. Anything else reads English, be it empty or shaped like a path.
TEST_F(ShippedTable, CodesWithoutAListOfTheirOwnReadEnglish) {
  for (const std::string code : {"XX", "ja", "", "../x", "EN", "de-DE"}) {
    ums_loc_table_init(table_, code);
    for (const auto& [key, text] : kEnglish) {
      EXPECT_EQ(ums_get_loc_text(table_, key), text) << "code \"" << code << "\", " << key;
    }
  }
}

TEST_F(ShippedTable, SwitchChangesTheTextsAndKeepsTheKeys) {
  ums_loc_table_init(table_, "XX");
  // A copy, because the list inside the table is what the switches below might disturb.
  const std::vector<std::string> keys = table_.loc_key;
  ASSERT_EQ(ums_get_loc_text(table_, "no_internet"), "Oops. No internet connection!");

  ums_loc_table_switch(table_, "de");
  EXPECT_EQ(table_.loc_key, keys);
  // loc_key and loc_val are parallel lists, so a switch has to leave them equally long.
  EXPECT_EQ(table_.loc_val.size(), keys.size());
  EXPECT_EQ(ums_get_loc_text(table_, "no_internet"), "Hoppla! Keine Internetverbindung.");

  // Coming from German, a code without a list must bring English back and not leave the German
  // texts standing.
  ums_loc_table_switch(table_, "ja");
  EXPECT_EQ(table_.loc_key, keys);
  EXPECT_EQ(ums_get_loc_text(table_, "no_internet"), "Oops. No internet connection!");
}

TEST_F(ShippedTable, UnknownKeyComesBackAsItself) {
  EXPECT_EQ(ums_get_loc_text(table_, "rate_us"), "rate_us");  // before init: no lists yet
  ums_loc_table_init(table_, "fr");
  EXPECT_EQ(ums_get_loc_text(table_, "no_such_key"), "no_such_key");
  EXPECT_EQ(ums_get_loc_text(table_, ""), "");
}

// The file itself, as a reviewer would check it: UTF-8, trimmed, each language in its own
// script without look-alike letters, and each language's own punctuation.
struct Writing {
  std::string code;
  std::vector<std::pair<char32_t, char32_t>> ranges;  // where its non-ASCII letters live
  std::u32string also;                                // other non-ASCII characters it uses
  std::u32string never;                               // look-alikes and foreign punctuation
  // False makes any ASCII letter an error, which catches a Latin "a" or "o" typed in place of its
  // Cyrillic twin.
  bool ascii_letters = true;
};

const std::vector<std::pair<char32_t, char32_t>> kLatin = {{0xC0, 0x24F}, {0x1E00, 0x1EFF}};
const std::vector<std::pair<char32_t, char32_t>> kCyrillic = {{0x400, 0x4FF}};
// Wide enough for both Arabic and Persian, so the ranges cannot tell the two apart. The yeh and
// kaf forms belonging to the other language are listed under never instead.
const std::vector<std::pair<char32_t, char32_t>> kArabic = {{0x621, 0x65F}, {0x670, 0x6D3}};

// Where two languages share a script, never does the separating: Russian refuses і, ї and є,
// Ukrainian refuses ы, э and ё. It wins over the ranges, which is how the cedilla letters are
// refused in Romanian although they lie within kLatin.
const std::vector<Writing> kWritings = {
    {"ru", kCyrillic, U"", U"\u0456\u0457\u0454", false},
    {"en", {}, U"", U""},
    {"ar", kArabic, U"\u061F\u060C", U"\u06CC\u06A9?,", false},
    {"de", kLatin, U"", U""},
    {"es", kLatin, U"\u00A1\u00BF", U""},
    {"fa", kArabic, U"\u061F\u060C\u200C", U"\u064A\u0643\u0649?,", false},
    {"fr", kLatin, U"\u202F\u2019", U"'"},
    {"hi", {{0x900, 0x97F}}, U"", U".", false},
    {"id", kLatin, U"", U""},
    {"it", kLatin, U"\u2019", U""},
    {"nl", kLatin, U"", U""},
    {"pl", kLatin, U"", U""},
    {"pt", kLatin, U"", U""},
    {"ro", kLatin, U"", U"\u015E\u015F\u0162\u0163"},  // cedilla letters stand in for ș ț
    {"th", {{0xE01, 0xE5B}}, U"", U"", false},
    {"tr", kLatin, U"", U""},
    {"uk", kCyrillic, U"", U"\u044B\u044D\u0451\u042B\u042D\u0401", false},
    {"vi", kLatin, U"", U""},
    {"zh", {{0x4E00, 0x9FFF}}, U"\uFF01\uFF1F\u3002\uFF0C", U"?!,.", false},
};

// Both ends belong to a range. An empty list matches nothing, so English, which has no extra
// characters either, must be plain ASCII.
bool in_ranges(char32_t c, const std::vector<std::pair<char32_t, char32_t>>& ranges) {
  for (const auto& [low, high] : ranges) {
    if (c >= low && c <= high) return true;
  }
  return false;
}

class ShippedFile : public testing::Test {
 protected:
  void SetUp() override {
    bytes_ = read_bytes(shipped_file());
    ASSERT_FALSE(bytes_.empty()) << shipped_file();
    // With exceptions switched off, malformed JSON gives a discarded value that is not an object,
    // so the next line reports it as an ordinary failure.
    doc_ = nlohmann::json::parse(bytes_, nullptr, false);
    ASSERT_TRUE(doc_.is_object());
  }
  // Reads the file's own entry with no fallback to English. A missing text is reported here and
  // comes back empty, so the callers' loops simply pass over it.
  std::u32string text(const std::string& code, const std::string& key) const {
    const nlohmann::json& texts = doc_.at("languages").value(code, nlohmann::json::object());
    const auto found = texts.find(key);
    if (found == texts.end() || !found->is_string()) {
      ADD_FAILURE() << "no text for " << code << "." << key;
      return {};
    }
    return decode_utf8(found->get<std::string>()).value_or(std::u32string());
  }
  std::string bytes_;
  nlohmann::json doc_;
};

TEST_F(ShippedFile, IsUtf8AndEveryTextIsTrimmed) {
  ASSERT_TRUE(decode_utf8(bytes_));
  // Needs a check of its own: the JSON parser skips a leading byte order mark and decode_utf8
  // accepts it as a character.
  EXPECT_NE(bytes_.substr(0, 3), "\xEF\xBB\xBF") << "no byte order mark";
  for (const auto& [code, texts] : doc_.at("languages").items()) {
    for (const auto& [key, value] : texts.items()) {
      const std::u32string t = decode_utf8(value.get<std::string>()).value();
      ASSERT_FALSE(t.empty()) << code << "." << key;
      EXPECT_FALSE(is_space(t.front()) || is_space(t.back())) << code << "." << key;
    }
  }
}

TEST_F(ShippedFile, EachLanguageIsWrittenInItsOwnScript) {
  // Compares only the sizes; a code in kWritings that the file lacks is reported by text().
  ASSERT_EQ(kWritings.size(), kLanguages.size());
  for (const Writing& w : kWritings) {
    for (const auto& [key, english] : kEnglish) {
      for (const char32_t c : text(w.code, key)) {
        const std::string where = w.code + "." + key + " " + code_point(c);
        EXPECT_EQ(w.never.find(c), std::u32string::npos) << where;
        // ASCII digits, spaces and punctuation are fine in each script unless never names them;
        // just the letters depend on ascii_letters.
        if (c < 0x80) {
          EXPECT_TRUE(w.ascii_letters || !is_ascii_letter(c)) << where;
        } else {
          EXPECT_TRUE(in_ranges(c, w.ranges) || w.also.find(c) != std::u32string::npos) << where;
        }
      }
    }
  }
}

TEST_F(ShippedFile, QuestionsAndExclamationsArePunctuatedAsEachLanguageDoes) {
  for (const auto& [key, english] : kEnglish) {
    // Spanish opens what it closes, so the counts must agree: one "¿" for each "?". Only the
    // numbers are compared, not the places.
    const std::u32string es = text("es", key);
    EXPECT_EQ(std::count(es.begin(), es.end(), U'¿'), std::count(es.begin(), es.end(), U'?'))
        << "es." << key;
    EXPECT_EQ(std::count(es.begin(), es.end(), U'¡'), std::count(es.begin(), es.end(), U'!'))
        << "es." << key;
    // French sets ? ! : ; off with a thin space that cannot break away from the word.
    const std::u32string fr = text("fr", key);
    for (size_t i = 0; i < fr.size(); ++i) {
      if (std::u32string_view(U"?!:;").find(fr[i]) == std::u32string_view::npos) continue;
      // A mark at the very start fails as well, since it has no character before it to be the thin
      // or the ordinary no-break space.
      EXPECT_TRUE(i > 0 && (fr[i - 1] == 0x202F || fr[i - 1] == 0xA0)) << "fr." << key;
    }
  }
}

// ---- what the loader does with a file it cannot fully use ----

void expect_built_in_english(LocTable& table, const std::string& code) {
  ums_loc_table_init(table, code);
  // Stops this helper before the loop, whose indices are valid only when both lists have the same
  // length.
  ASSERT_EQ(table.loc_key.size(), kEnglish.size());
  for (size_t i = 0; i < kEnglish.size(); ++i) {
    EXPECT_EQ(table.loc_key[i], kEnglish[i].first);
    EXPECT_EQ(ums_get_loc_text(table, kEnglish[i].first), kEnglish[i].second);
  }
}

TEST(LocTableLoad, WithoutAFileTheBuiltInEnglishStands) {
  LocTable table;
  // No load comes first, so the table must hold the English texts from the moment it is made.
  expect_built_in_english(table, "de");
}

TEST(LocTableLoad, UnusableFilesFallBackToEnglishWithOneMessage) {
  struct Case {
    const char* what;
    std::optional<std::string> contents;  // nullopt: no file at all
  };
  // The cases move from bytes to structure: first text that does not parse, then JSON of the wrong
  // shape, and last 2 << 20 spaces, 2 MiB, refused for its size. In the UTF-8 case C3 calls for a
  // continuation byte and 0x28 is none.
  const std::vector<Case> cases = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"not JSON", "{\"keys\": [\"ok\"], \"languages\": {"},
      {"not UTF-8", "{\"keys\": [\"ok\"], \"languages\": {\"de\": {\"ok\": \"\xC3\x28\"}}}"},
      {"an array", "[1, 2]"},
      {"keys not a list", R"({"keys": "ok", "languages": {}})"},
      {"a key not a text", R"({"keys": ["ok", 3], "languages": {}})"},
      {"an empty key", R"({"keys": ["ok", ""], "languages": {}})"},
      {"no languages", R"({"keys": ["ok"]})"},
      {"languages a list", R"({"keys": ["ok"], "languages": [{"ok": "OK"}]})"},
      {"too large", std::string(2 << 20, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // "missing" writes nothing at all, while "empty" does create a file of zero bytes; the two
    // reach the loader differently.
    if (c.contents) write_bytes(dir.path() / "strings" / "strings.json", *c.contents);
    LocTable table;
    const std::optional<std::string> message = table.load(dir.path());
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("strings.json"), std::string::npos) << *message;
    EXPECT_NE(message->find("built-in English"), std::string::npos) << *message;
    expect_built_in_english(table, "de");
  }
}

TEST(LocTableLoad, ADirectoryInPlaceOfTheFileFallsBack) {
  ScratchDir dir;
  // The path exists but cannot be read as a file, so a check for existence alone would not be
  // enough.
  std::filesystem::create_directories(dir.path() / "strings" / "strings.json");
  LocTable table;
  EXPECT_TRUE(table.load(dir.path()));
  expect_built_in_english(table, "en");
}

TEST(LocTableLoad, ADamagedFileReplacesAnEarlierGoodOne) {
  LocTable table;
  ASSERT_EQ(table.load(HUEPALS_DATA_DIR), std::nullopt);
  // A failed load has to clear what the good one brought. If German survived, the table would mix
  // an old language with the built-in keys.
  EXPECT_TRUE(table.load_text("{"));
  EXPECT_FALSE(table.has_language("de"));
  expect_built_in_english(table, "de");
}

TEST(LocTableLoad, GapsAreFilledWithEnglishAndNamed) {
  // One file with each kind of gap: a repeated key, a key without a text, an empty text, a number
  // for a text, a text under an undeclared key and a language that is no list.
  const std::string file = R"({
    "keys": ["ok", "exit", "rate_us", "extra", "ok"],
    "languages": {
      "en": {"ok": "OK!", "exit": "Quit?", "extra": "More"},
      "de": {"ok": "OK", "exit": "", "extra": 7, "typo": "Tippfehler"},
      "fr": 12
    }
  })";
  LocTable table;
  const std::optional<std::string> message = table.load_text(file, "test.json");
  ASSERT_TRUE(message);
  for (const char* named : {"test.json", "en.rate_us", "de.exit", "de.rate_us", "de.extra",
                            "de.typo", "\"fr\"", "twice", "other_games", "ru", "zh"}) {
    EXPECT_NE(message->find(named), std::string::npos) << named << " in: " << *message;
  }
  EXPECT_EQ(message->find('\n'), std::string::npos) << "one line for the log";

  // The file's order first, each key once, then the interface's keys it left out.
  ASSERT_GE(table.keys().size(), 4u);
  EXPECT_EQ(std::vector<std::string>(table.keys().begin(), table.keys().begin() + 4),
            (std::vector<std::string>{"ok", "exit", "rate_us", "extra"}));
  // Four distinct keys come from the file, and three of them are among the interface's ten, so
  // seven are added: 4 + 7 = 11.
  EXPECT_EQ(table.keys().size(), kEnglish.size() + 1) << "the ten and \"extra\"";

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ok", "OK"},                    // de's own
      {"exit", "Quit?"},               // empty in de: the file's English
      {"rate_us", "Rate us"},          // in no list: the built-in English
      {"extra", "More"},               // not a text in de: the file's English
      {"other_games", "Other games"},  // not even a key in the file
  };
  // Shows the order of fallback: the language's own text, then the file's English, then the
  // built-in English.
  for (const auto& [key, text] : expected) EXPECT_EQ(table.text("de", key), text) << key;
  // "fr" is a number in the file and so counts as having no texts. It gets the same fallbacks as
  // German, except "ok", where German has its own and French falls to the file's "OK!" before the
  // built-in "Ok".
  for (const auto& [key, text] : expected) {
    if (key != "ok") {
      EXPECT_EQ(table.text("fr", key), text) << key;
    }
  }
  EXPECT_EQ(table.text("fr", "ok"), "OK!");
}

TEST(LocTableLoad, AWholeFileLoadsSilently) {
  nlohmann::json doc = {{"keys", nlohmann::json::array()}, {"languages", nlohmann::json::object()}};
  for (const auto& [key, text] : kEnglish) doc["keys"].push_back(key);
  for (const std::string& code : kLanguages) {
    // The code in front of each text makes it unlike the built-in one, so the last check can pass
    // only with a text from this file.
    for (const auto& [key, text] : kEnglish) doc["languages"][code][key] = code + ":" + text;
  }
  LocTable table;
  EXPECT_EQ(table.load_text(doc.dump()), std::nullopt);
  ums_loc_table_init(table, "nl");
  EXPECT_EQ(ums_get_loc_text(table, "exit"), "nl:Are you sure you want to quit?");
}

TEST(LocTableLoad, SwitchAfterAReloadStillFollowsTheKeyList) {
  LocTable table;
  // The lists are built before any file is loaded, so loc_key has the built-in order.
  ums_loc_table_init(table, "de");
  const std::vector<std::string> keys = table.loc_key;
  nlohmann::json doc = {{"keys", nlohmann::json::array()}, {"languages", nlohmann::json::object()}};
  // The file lists the same keys backwards. If switch paired values by position, "rate_it" at
  // index 6 would get the file's seventh text, that of "no_internet"; it has to look each key up
  // by name.
  for (auto at = kEnglish.rbegin(); at != kEnglish.rend(); ++at) {
    doc["keys"].push_back(at->first);
    doc["languages"]["de"][at->first] = "de " + at->first;
  }
  table.load_text(doc.dump());
  ums_loc_table_switch(table, "de");
  EXPECT_EQ(table.loc_key, keys);
  EXPECT_EQ(ums_get_loc_text(table, "rate_it"), "de rate_it");
  EXPECT_EQ(ums_get_loc_text(table, "other_games"), "de other_games");
}

}  // namespace
}  // namespace hp
