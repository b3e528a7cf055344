/*
 * Keeps one map from setting name to JSON value, filled from a documented defaults text and then
 * changed by flat override objects. Defaults have to be loaded first, because an override is
 * accepted only for a name already in the map and is checked against the value held there. Both
 * loaders finish their checks before they touch the map, so a failed call leaves the earlier
 * values as they were. The typed getters read the same map and give the caller's fallback for a
 * kind they cannot use.
 */
#include "runtime/settings.h"
#include "runtime/json_text.h"

#include <fstream>
#include <sstream>

namespace hp {
namespace {

using Values = std::map<std::string, nlohmann::json>;

bool parse_object(const std::string& text, nlohmann::json& out, std::string& error) {
  out = parse_json(text);
  if (out.is_discarded()) {
    error = "not valid JSON (or nested deeper than " + std::to_string(kJsonMaxDepth) + " levels)";
    return false;
  }
  if (!out.is_object()) {
    error = "not a JSON object";
    return false;
  }
  return true;
}

// Every setting carries its meaning beside its value, so the file stays its own documentation.
bool read_documented(const nlohmann::json& doc, Values& out, std::string& error) {
  for (const auto& [name, entry] : doc.items()) {
    if (!entry.is_object() || !entry.contains("value") || !entry.contains("about") ||
        !entry["about"].is_string()) {
      error = "setting \"" + name + "\" is not of the form {\"value\": ..., \"about\": \"...\"}";
      return false;
    }
    out[name] = entry["value"];
  }
  return true;
}

// The kind of a JSON value in a setter's words.
std::string kind_name(const nlohmann::json& v) {
  if (v.is_boolean()) return "true or false";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "null";
}

bool same_kind(const nlohmann::json& def, const nlohmann::json& v) {
  if (def.is_boolean()) {
    // Switches may be written as 0/1 as well as true/false.
    return v.is_boolean() || (v.is_number() && (v == 0 || v == 1));
  }
  // The parser stores 3, -3 and 3.5 as three different number types, so comparing type() here
  // would refuse 3.5 for a default of 3.
  if (def.is_number()) return v.is_number();
  return def.type() == v.type();
}

}  // namespace

// Recurses depth first and returns the first fault, lengthening `where` on the way down: for the
// default [0] and the value [1, "a"] the message names setting "x"[1], which must be a number, not
// a text.
std::string setting_kind_fault(const nlohmann::json& def, const nlohmann::json& value,
                               const std::string& where) {
  if (!same_kind(def, value))
    return where + " must be " + kind_name(def) + ", not " + kind_name(value);
  if (def.is_object()) {
    for (const auto& [member, v] : value.items()) {
      if (!def.contains(member)) return where + " has no member \"" + member + "\"";
      const std::string fault = setting_kind_fault(def[member], v, where + "." + member);
      if (!fault.empty()) return fault;
    }
    // An override replaces an object whole instead of merging into it, so a member left out would
    // vanish from the setting.
    for (const auto& [member, d] : def.items())
      if (!value.contains(member)) return where + " lacks its member \"" + member + "\"";
  }
  // A list's items take the kind of the default's first item; an empty default list says
  // nothing about its items, whose readers skip what they cannot use.
  if (def.is_array() && !def.empty()) {
    for (size_t i = 0; i < value.size(); ++i) {
      const std::string fault =
          setting_kind_fault(def[0], value[i], where + "[" + std::to_string(i) + "]");
      if (!fault.empty()) return fault;
    }
  }
  return "";
}

bool ProductSettings::load_defaults(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the product settings \"" + file.string() + "\"";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!load_defaults_text(text.str(), error)) {
    error = "the product settings \"" + file.string() + "\": " + error;
    return false;
  }
  return true;
}

bool ProductSettings::load_defaults_text(const std::string& text, std::string& error) {
  nlohmann::json doc;
  Values values;
  if (!parse_object(text, doc, error) || !read_documented(doc, values, error)) return false;
  // The old map goes entirely, so overrides applied before this call must be applied again.
  values_ = std::move(values);
  return true;
}

bool ProductSettings::apply_overrides(const std::string& text, std::string& error) {
  nlohmann::json doc;
  if (!parse_object(text, doc, error)) return false;
  for (const auto& [name, value] : doc.items()) {
    if (!has(name)) {
      error = "unknown setting \"" + name + "\"";
      return false;
    }
    const std::string fault = setting_kind_fault(get(name), value, "setting \"" + name + "\"");
    if (!fault.empty()) {
      error = fault;
      return false;
    }
  }
  // Written only once every member has passed; storing inside the first loop would leave earlier
  // members changed when a later one fails.
  for (const auto& [name, value] : doc.items()) values_[name] = value;
  return true;
}

const nlohmann::json& ProductSettings::get(const std::string& name) const {
  // Static, so the reference returned for an unknown name stays valid after the call.
  static const nlohmann::json kNone;
  const auto it = values_.find(name);
  return it == values_.end() ? kNone : it->second;
}

std::string ProductSettings::get_string(const std::string& name,
                                        const std::string& fallback) const {
  const nlohmann::json& v = get(name);
  return v.is_string() ? v.get<std::string>() : fallback;
}

double ProductSettings::get_number(const std::string& name, double fallback) const {
  const nlohmann::json& v = get(name);
  return v.is_number() ? v.get<double>() : fallback;
}

// Switches may be written as 0/1 as well as true/false.
bool ProductSettings::get_bool(const std::string& name, bool fallback) const {
  const nlohmann::json& v = get(name);
  if (v.is_boolean()) return v.get<bool>();
  // Non-zero counts as true, so a 1 written for a switch reads as true, and so does a numeric
  // setting of 0.5.
  if (v.is_number()) return v.get<double>() != 0;
  return fallback;
}

}  // namespace hp
