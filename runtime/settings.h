#pragma once
// Product settings: one documented file of the game's data ("config/product.json"), each
// setting with its default value and its meaning:
//   {"store_url_android": {"value": "...", "about": "..."}, ...}
// A --config file is a flat JSON object whose members replace settings of the same name; a
// member that names no setting is an error, and so is one whose value is not of the kind of the
// setting's default (nested objects and lists are checked the same way, member by member).
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace hp {

// Why `value` cannot stand in for the default `def` (its kind, or for objects its members and
// for lists its items); empty when it can. `where` names the value in the message.
std::string setting_kind_fault(const nlohmann::json& def, const nlohmann::json& value,
                               const std::string& where);

class ProductSettings {
 public:
  // Reads the documented file. False with a message on a missing or malformed file.
  bool load_defaults(const std::filesystem::path& file, std::string& error);
  bool load_defaults_text(const std::string& text, std::string& error);
  // Applies an object of overrides (a --config file, or any other source of product settings).
  // False with a message naming the first unknown member or the first value of the wrong kind,
  // or when the text is not a JSON object; nothing is changed then.
  bool apply_overrides(const std::string& text, std::string& error);

  bool has(const std::string& name) const { return values_.count(name) > 0; }
  // The value of a setting; null when there is no such setting.
  const nlohmann::json& get(const std::string& name) const;
  std::string get_string(const std::string& name, const std::string& fallback = "") const;
  double get_number(const std::string& name, double fallback = 0) const;
  bool get_bool(const std::string& name, bool fallback = false) const;
  // For tests: set a value directly (adds the setting when it is new).
  void set(const std::string& name, nlohmann::json value) { values_[name] = std::move(value); }
  const std::map<std::string, nlohmann::json>& all() const { return values_; }

 private:
  std::map<std::string, nlohmann::json> values_;
};

}  // namespace hp
