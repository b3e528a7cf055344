/*
 * Holds an INI file in memory as sorted maps: the constructor reads and parses it, reads and
 * writes work on the maps, and close() formats them back to storage. Two flags decide whether that
 * last step happens: a write that changes a value marks the file changed, and after a failed parse
 * any write does. Values written without a later close() are lost.
 */
#include "runtime/ini_file.h"

#include <cmath>
#include <cstdlib>

#include "runtime/number.h"
#include "runtime/storage.h"

namespace hp {

namespace {

// The carriage return is included so that files with Windows line ends parse the same.
constexpr std::string_view kSpaces = " \t\r";

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kSpaces);
  return s.substr(first, last - first + 1);
}

// A section or key name: printable, without the characters that shape the file.
bool good_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // As a signed char, bytes from 0x80 up would be negative and fail the test below; unsigned,
    // UTF-8 names pass.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '[' || c == ']' || c == '=') return false;
  }
  return true;
}

bool good_value(std::string_view value) {
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::optional<IniFile::Sections> IniFile::parse(std::string_view text) {
  if (text.size() > kMaxBytes || text.find('\0') != std::string_view::npos) return std::nullopt;
  Sections out;
  std::map<std::string, std::string>* current = nullptr;
  size_t pos = 0;
  while (pos <= text.size()) {
    // The last line may lack a line feed; min then turns npos into the end of the text.
    const size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" fails here as well, so the line has at least two characters when 2 is
      // subtracted below.
      if (line.back() != ']') return std::nullopt;
      const std::string_view name = trimmed(line.substr(1, line.size() - 2));
      if (!good_name(name)) return std::nullopt;
      // A repeated section continues the earlier one, and a repeated key keeps its last value.
      current = &out[std::string(name)];
      continue;
    }
    // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !current) return std::nullopt;
    const std::string_view key = trimmed(line.substr(0, eq));
    const std::string_view value = trimmed(line.substr(eq + 1));
    if (!good_name(key) || !good_value(value)) return std::nullopt;
    (*current)[std::string(key)] = std::string(value);
  }
  return out;
}

std::string IniFile::format(const Sections& sections) {
  std::string out;
  for (const auto& [section, keys] : sections) {
    out += "[" + section + "]\n";
    for (const auto& [key, value] : keys) out += key + "=" + value + "\n";
  }
  return out;
}

IniFile::IniFile(Storage& storage, std::string rel) : storage_(storage), rel_(std::move(rel)) {
  const std::optional<std::string> text = storage_.read(rel_);
  if (!text) return;  // no file yet
  if (auto parsed = parse(*text)) {
    sections_ = std::move(*parsed);
  } else {
    damaged_ = true;
  }
}

std::optional<std::string> IniFile::read_string(const std::string& section,
                                                const std::string& key) const {
  const auto s = sections_.find(section);
  if (s == sections_.end()) return std::nullopt;
  const auto k = s->second.find(key);
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

double IniFile::read_real(const std::string& section, const std::string& key,
                          double fallback) const {
  const std::optional<std::string> text = read_string(section, key);
  if (!text || text->empty()) return fallback;
  char* end = nullptr;
  const double v = std::strtod(text->c_str(), &end);
  // The whole text must be a number, so "12px" gives the fallback, as do infinities, NaN and
  // overflow.
  if (end != text->c_str() + text->size() || !std::isfinite(v)) return fallback;
  return v;
}

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
  std::string& slot = sections_[section][key];
  if (slot == value && !damaged_) return;
  slot = value;
  changed_ = true;
}

void IniFile::write_real(const std::string& section, const std::string& key, double value) {
  write_string(section, key, num_text(value));
}

bool IniFile::close(std::string* error) {
  // A damaged file that was only read stays on disk as it is.
  if (!changed_) return true;
  changed_ = false;
  damaged_ = false;
  return storage_.write_atomic(rel_, format(sections_), error);
}

}  // namespace hp
