#pragma once
// The interface string table: the captions and messages of the dialogs, buttons and the
// parental corner's links, in every language of the game.
//
// The data file is strings/strings.json in the game's data directory (copied there from
// assets/strings/strings.json). It is one JSON object:
//
//   {"keys": ["other_games", "rate_us", ...],
//    "languages": {"ru": {"other_games": "Другие игры", ...},
//                  "en": {"other_games": "Other games", ...}, ...}}
//
// "keys" fixes the order of `loc_key`. Each language maps every key to its text: UTF-8,
// non-empty, no spaces at either end, line breaks allowed. Characters that cannot be seen are
// written as escapes so a reviewer notices them (\u202f, the narrow no-break space before a
// French "?" or "!", which also keeps the mark from wrapping onto a line of its own; \u200c,
// the Persian zero-width non-joiner).
//
// The app services own one LocTable: they call load() with the data directory, log the message
// it may return, then call ums_loc_table_init(); after the language screen,
// ums_loc_table_switch(). Nothing here throws or crashes on a bad file:
// - a missing or damaged file leaves the built-in English texts of the keys the interface
//   shows, and load() says so;
// - a language without a text for a key gets the English one, and load() names the gaps;
// - a code without a list of its own ("XX" before a language is chosen, "ja", "") reads the
//   English list, silently: that is the game's rule, not a fault.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hp {

class LocTable {
 public:
  // Holds the built-in English texts until a file is loaded.
  LocTable();

  // Reads strings/strings.json under `data_dir`. nullopt when the file was whole; otherwise one
  // message that says what was wrong and what the table uses instead.
  std::optional<std::string> load(const std::filesystem::path& data_dir);
  // The same from the file's contents; `source` names it in the message.
  std::optional<std::string> load_text(std::string_view text,
                                       std::string_view source = "strings/strings.json");

  // Every key of the table, in the file's order.
  const std::vector<std::string>& keys() const { return keys_; }
  // The text of `key` in the language `code` (English for a code without a list of its own);
  // the key itself for a key the table does not hold.
  std::string text(const std::string& code, const std::string& key) const;
  bool has_language(const std::string& code) const { return texts_.count(code) > 0; }

  // The game's lists: the keys in a fixed order, and the current language's texts in the same
  // order. Built by ums_loc_table_init and ums_loc_table_switch.
  std::vector<std::string> loc_key;
  std::vector<std::string> loc_val;

 private:
  void use_built_in();
  std::optional<size_t> position(const std::string& key) const;

  std::vector<std::string> keys_;
  // Per language code, one text per entry of keys_; "en" is always present.
  std::map<std::string, std::vector<std::string>> texts_;
};

// Builds `loc_key` and, for the language `current_mod`, `loc_val`. Called once per run.
void ums_loc_table_init(LocTable& table, const std::string& current_mod);
// Builds `loc_val` again for the language now in `current_mod`; `loc_key` stays as it is.
void ums_loc_table_switch(LocTable& table, const std::string& current_mod);
// The text at the key's position in `loc_key`. A key that is not in `loc_key` comes back as
// itself, so a mistyped key shows up on screen instead of an empty button.
std::string ums_get_loc_text(const LocTable& table, const std::string& key);

}  // namespace hp
