// The product settings: the documented file and a --config object. The bytes before the first
// NUL are read as the documented file, the bytes after it as a --config object over what that
// file gave (without a NUL, all of them are tried as each, a --config over a small known file).
// Whatever happens, a failure comes with a message and changes nothing, and a success holds
// exactly what the text says.
#include <string>

#include "runtime/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

using nlohmann::json;

// Settings as a small product would document them.
constexpr const char* kKnown = R"({
  "store_url_android": {"value": "https://example.org/a", "about": "the store page"},
  "ads": {"value": true, "about": "ads on"},
  "hint_delay": {"value": 12.5, "about": "seconds"}
})";

std::string dump(const ProductSettings& s) {
  json all = json::object();
  for (const auto& [name, value] : s.all()) all[name] = value;
  return all.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Loads `text` over the known settings; gives what the settings are afterwards.
ProductSettings check_defaults(const std::string& text) {
  ProductSettings s;
  std::string error;
  expect(s.load_defaults_text(kKnown, error), "the known settings do not load: " + error);
  const std::string before = dump(s);
  if (!s.load_defaults_text(text, error)) {
    expect(!error.empty(), "a refused settings file gives no message");
    expect(dump(s) == before, "a refused settings file changed the settings");
    return s;
  }
  const json doc = json::parse(text, nullptr, false);
  if (!expect(doc.is_object(), "a settings file that is no object was taken")) return s;
  expect(s.all().size() == doc.size(), "the settings are not those of the file");
  for (const auto& [name, entry] : doc.items()) {
    expect(entry.is_object() && entry.contains("about") && entry["about"].is_string(),
           "setting \"" + name + "\" was taken without its meaning");
    expect(entry.contains("value") && s.get(name) == entry["value"],
           "setting \"" + name + "\" does not hold its value");
  }
  return s;
}

void check_overrides(const ProductSettings& before, const std::string& text) {
  ProductSettings s = before;
  std::string error;
  if (!s.apply_overrides(text, error)) {
    expect(!error.empty(), "a refused --config gives no message");
    expect(dump(s) == dump(before), "a refused --config changed the settings");
    return;
  }
  const json doc = json::parse(text, nullptr, false);
  if (!expect(doc.is_object(), "a --config that is no object was taken")) return;
  expect(s.all().size() == before.all().size(), "a --config added a setting");
  for (const auto& [name, value] : s.all()) {
    const json& wanted = doc.contains(name) ? doc[name] : before.get(name);
    expect(value == wanted, "setting \"" + name + "\" does not hold what the --config says");
  }
  // The typed readers never throw, whatever kind of value a setting holds.
  for (const auto& [name, value] : s.all()) {
    (void)s.get_string(name);
    (void)s.get_number(name);
    (void)s.get_bool(name);
  }
}

}  // namespace

int product_settings(const uint8_t* data, size_t size) {
  const std::string text = as_text(data, size);
  const size_t nul = text.find('\0');
  if (nul == std::string::npos) {
    check_overrides(check_defaults(kKnown), text);
    check_defaults(text);
    return 0;
  }
  check_overrides(check_defaults(text.substr(0, nul)), text.substr(nul + 1));
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::product_settings(data, size);
}
#endif
