/*
 * Turns the JSON string table into one list of texts per language, each as long as keys_, so a
 * key's position finds its text in any of them. load() reads the file and hands it to load_text(),
 * which checks the shape, fixes the keys, builds the English list and then the other languages,
 * whose gaps are filled from English. Repairs are gathered in a Findings and come back as one
 * message, while an unusable file puts the built-in texts back. loc_key and loc_val change only
 * when the ums_ functions build them again.
 */
#include "language/loc_table.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

namespace hp {
namespace {

using nlohmann::json;

struct BuiltInText {
  const char* key;
  const char* text;
};

// What the interface shows when the data file cannot be used: the keys it looks up, in English.
constexpr BuiltInText kBuiltInEnglish[] = {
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

// The languages of the language screen; the file must give each of them a list.
constexpr const char* kGameLanguages[] = {"ru", "en", "ar", "de", "es", "fa", "fr",
                                          "hi", "id", "it", "nl", "pl", "pt", "ro",
                                          "th", "tr", "uk", "vi", "zh"};

// The table is a few kilobytes; anything far larger is not a string table.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
constexpr size_t kNamesShown = 8;
constexpr const char* kEnglish = "en";
constexpr const char* kUsingBuiltIn = "; the interface uses its built-in English texts";

const char* built_in_english(const std::string& key) {
  for (const BuiltInText& t : kBuiltInEnglish) {
    if (key == t.key) return t.text;
  }
  return nullptr;
}

// The type test comes first because get_ref throws on a value that is not a string.
bool is_text(const json& j) {
  return j.is_string() && !j.get_ref<const std::string&>().empty();
}

// "a, b, c" for the first few names and a count of the rest, so one message stays readable.
std::string listed(const std::vector<std::string>& names, size_t shown = kNamesShown) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < shown; ++i) {
    if (i > 0) out += ", ";
    out += names[i];
  }
  // With 11 names and 8 shown, the eight are followed by "and 3 more".
  if (names.size() > shown) {
    out += " and " + std::to_string(names.size() - shown) + " more";
  }
  return out;
}

// Everything the loader had to make up for, gathered into the one message load() returns.
class Findings {
 public:
  void note(std::string what) { notes_.push_back(std::move(what)); }
  // A key the file does not list at all is reported once, not once per language.
  void added_key(const std::string& key) { added_.push_back(key); }
  // Relies on added_key() having run first, as it does when read_keys() precedes read_texts(); a
  // key added later would already have been counted as a gap in the languages read.
  void gap(const std::string& code, const std::string& key) {
    if (std::find(added_.begin(), added_.end(), key) == added_.end()) {
      gaps_.push_back(code + "." + key);
    }
  }
  void stray(const std::string& code, const std::string& key) {
    strays_.push_back(code + "." + key);
  }

  std::optional<std::string> message(std::string_view source) const {
    std::vector<std::string> parts = notes_;
    if (!gaps_.empty()) {
      parts.push_back(std::to_string(gaps_.size()) +
                      " texts missing, English used instead: " + listed(gaps_));
    }
    if (!strays_.empty()) {
      parts.push_back("texts of keys not in \"keys\", ignored: " + listed(strays_));
    }
    if (parts.empty()) return std::nullopt;
    std::string out(source);
    out += ": ";
    for (size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "; " : "") + parts[i];
    return out;
  }

 private:
  std::vector<std::string> notes_;
  std::vector<std::string> added_;
  std::vector<std::string> gaps_;
  std::vector<std::string> strays_;
};

// Why the document cannot be a string table at all; empty when its shape is right.
std::string shape_fault(const json& doc) {
  if (doc.is_discarded()) return "not valid JSON in UTF-8";
  if (!doc.is_object()) return "not a JSON object";
  const auto keys = doc.find("keys");
  if (keys == doc.end() || !keys->is_array()) return "no \"keys\" list";
  // An empty list passes too, since all_of is true for no elements; read_keys() then adds the ten
  // built-in keys.
  if (!std::all_of(keys->begin(), keys->end(), is_text)) {
    return "\"keys\" holds something other than a non-empty text";
  }
  const auto languages = doc.find("languages");
  if (languages == doc.end() || !languages->is_object()) return "no \"languages\" object";
  return {};
}

std::vector<std::string> read_keys(const json& list, Findings& findings) {
  std::vector<std::string> keys;
  std::vector<std::string> repeated;
  for (const json& entry : list) {
    const auto& key = entry.get_ref<const std::string&>();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
      repeated.push_back(key);
    } else {
      keys.push_back(key);
    }
  }
  if (!repeated.empty()) findings.note("keys listed twice, kept once: " + listed(repeated));
  std::vector<std::string> added;
  for (const BuiltInText& t : kBuiltInEnglish) {
    // Missing built-in keys go at the end, so the keys the file lists keep their order. A file
    // listing only "ok" gives ten keys, with "ok" first and nine added.
    if (std::find(keys.begin(), keys.end(), t.key) == keys.end()) {
      keys.emplace_back(t.key);
      added.emplace_back(t.key);
      findings.added_key(t.key);
    }
  }
  if (!added.empty())
    findings.note("\"keys\" lacks " + listed(added, std::size(kBuiltInEnglish)) +
                  ", added in English");
  return keys;
}

// The texts of `list` in key order; `fallback(i)` stands in for a missing one.
template <typename Fallback>
std::vector<std::string> read_texts(const std::string& code, const json& list,
                                    const std::vector<std::string>& keys, Fallback fallback,
                                    Findings& findings) {
  std::vector<std::string> texts;
  texts.reserve(keys.size());
  // A null list, such as the one load_text() passes when "en" is absent, also lands here. One
  // fallback per key keeps the list as long as keys, which LocTable::text() relies on, and a
  // single note replaces a gap for each key.
  if (!list.is_object()) {
    findings.note("\"" + code + "\" is not an object of texts, English used instead");
    for (size_t i = 0; i < keys.size(); ++i) texts.push_back(fallback(i));
    return texts;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto found = list.find(keys[i]);
    // An empty text or a number counts as missing, just like an absent key.
    if (found != list.end() && is_text(*found)) {
      texts.push_back(found->get<std::string>());
    } else {
      findings.gap(code, keys[i]);
      texts.push_back(fallback(i));
    }
  }
  for (const auto& [key, value] : list.items()) {
    // By now keys includes the added built-in ones, so a text given for such a key is used above
    // and not reported here.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) findings.stray(code, key);
  }
  return texts;
}

// Reads a small regular file whole; on failure `why` finishes the sentence "<file> ...".
bool read_small_file(const std::filesystem::path& file, std::string& out, std::string& why) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = "is missing or is not a file (" + ec.message() + ")";
    return false;
  }
  // The size is checked before anything is read, so a file found too large is not loaded into
  // memory; exactly 1,048,576 bytes still passes.
  if (size > kMaxFileBytes) {
    why = "is too large to be a string table (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that could not be opened has its fail bit set without the end-of-file bit, so it stops
  // here; an empty file goes through and is turned down later as JSON.
  if (!in.good() && !in.eof()) {
    why = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace

LocTable::LocTable() {
  use_built_in();
}

// Replaces keys and texts together, since a list of the old length would not match the new
// positions. loc_key and loc_val are not touched.
void LocTable::use_built_in() {
  keys_.clear();
  std::vector<std::string> english;
  for (const BuiltInText& t : kBuiltInEnglish) {
    keys_.emplace_back(t.key);
    english.emplace_back(t.text);
  }
  texts_.clear();
  texts_[kEnglish] = std::move(english);
}

std::optional<std::string> LocTable::load(const std::filesystem::path& data_dir) {
  const std::filesystem::path file = data_dir / "strings" / "strings.json";
  std::string text;
  std::string why;
  if (!read_small_file(file, text, why)) {
    use_built_in();
    return file.string() + " " + why + kUsingBuiltIn;
  }
  return load_text(text, file.string());
}

std::optional<std::string> LocTable::load_text(std::string_view text, std::string_view source) {
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  const std::string fault = shape_fault(doc);
  if (!fault.empty()) {
    use_built_in();
    return std::string(source) + " is damaged (" + fault + ")" + kUsingBuiltIn;
  }
  Findings findings;
  // The keys must be final before any texts are read, because english_fallback and the lists go by
  // position in keys_.
  keys_ = read_keys(doc.at("keys"), findings);
  texts_.clear();

  const json& languages = doc.at("languages");
  const auto english_list = languages.find(kEnglish);
  // A key with no English text in the file and no built-in one is shown as its own name.
  const auto english_fallback = [this](size_t i) {
    const char* built_in = built_in_english(keys_[i]);
    return std::string(built_in ? built_in : keys_[i]);
  };
  texts_[kEnglish] = read_texts(kEnglish, english_list != languages.end() ? *english_list : json(),
                                keys_, english_fallback, findings);

  // Other entries are added to the map while this reference is in use; std::map insertions leave
  // references to existing elements valid. The loop skips "en" so the list it falls back on is not
  // rebuilt.
  const std::vector<std::string>& english = texts_[kEnglish];
  const auto from_english = [&english](size_t i) { return english[i]; };
  for (const auto& [code, list] : languages.items()) {
    if (code == kEnglish) continue;
    if (code.empty()) {
      findings.note("a list without a language code, ignored");
      continue;
    }
    texts_[code] = read_texts(code, list, keys_, from_english, findings);
  }

  std::vector<std::string> absent;
  for (const char* code : kGameLanguages) {
    // A language whose entry was not an object has a list of English texts by now, so it is not
    // reported a second time here.
    if (!has_language(code)) absent.emplace_back(code);
  }
  if (!absent.empty())
    findings.note("no texts for " + listed(absent, std::size(kGameLanguages)) +
                  ", English used instead");
  return findings.message(source);
}

std::optional<size_t> LocTable::position(const std::string& key) const {
  const auto at = std::find(keys_.begin(), keys_.end(), key);
  if (at == keys_.end()) return std::nullopt;
  return static_cast<size_t>(at - keys_.begin());
}

std::string LocTable::text(const std::string& code, const std::string& key) const {
  const std::optional<size_t> at = position(key);
  if (!at) return key;
  auto list = texts_.find(code);
  // English is always there, because both use_built_in() and load_text() fill it, so the list is
  // valid on the next line.
  if (list == texts_.end()) list = texts_.find(kEnglish);
  return list->second[*at];
}

void ums_loc_table_init(LocTable& table, const std::string& current_mod) {
  // Copies the keys, so a later load changes keys_ but not loc_key until this runs again.
  table.loc_key = table.keys();
  ums_loc_table_switch(table, current_mod);
}

void ums_loc_table_switch(LocTable& table, const std::string& current_mod) {
  // Built from loc_key, not from the table's own order, so the two lists stay in step even if
  // the table was reloaded after loc_key was made.
  table.loc_val.clear();
  table.loc_val.reserve(table.loc_key.size());
  for (const std::string& key : table.loc_key)
    table.loc_val.push_back(table.text(current_mod, key));
}

std::string ums_get_loc_text(const LocTable& table, const std::string& key) {
  const auto at = std::find(table.loc_key.begin(), table.loc_key.end(), key);
  const auto i = static_cast<size_t>(at - table.loc_key.begin());
  // The second test covers a loc_val shorter than loc_key, as when only loc_key has been filled.
  // Before the first init both are empty and a key comes back as itself.
  if (at == table.loc_key.end() || i >= table.loc_val.size()) return key;
  return table.loc_val[i];
}

}  // namespace hp
