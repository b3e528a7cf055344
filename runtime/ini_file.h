#pragma once
// An INI file of the private storage area: sections of "key=value" lines,
//   [consent]
//   init=1
// Blank lines and lines starting with ';' or '#' are comments; spaces around names and values
// are ignored. Opening reads the whole file; closing writes it back atomically, and only when a
// value was written meanwhile.
//
// A file that is not whole (a line that is none of the above, a key before any section, an
// empty name, a NUL byte, or more than kMaxBytes) is refused as a whole: it reads as empty, so
// every value gives its default, and closing after a write replaces it with a good file. A
// damaged file is therefore never half believed and never a crash.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hp {

class Storage;

class IniFile {
 public:
  using Sections = std::map<std::string, std::map<std::string, std::string>>;
  static constexpr size_t kMaxBytes = 64 * 1024;

  // The sections of an INI text; nullopt when the text is not a whole INI file.
  static std::optional<Sections> parse(std::string_view text);
  // The text of the sections, one "[section]" line and its "key=value" lines each.
  static std::string format(const Sections& sections);

  // Reads `rel` from the storage area. A missing file opens empty; a damaged one opens empty
  // with damaged() true.
  IniFile(Storage& storage, std::string rel);

  bool damaged() const { return damaged_; }
  // The value as a real: `fallback` when missing or not a number.
  double read_real(const std::string& section, const std::string& key, double fallback) const;
  std::optional<std::string> read_string(const std::string& section, const std::string& key) const;
  void write_real(const std::string& section, const std::string& key, double value);
  void write_string(const std::string& section, const std::string& key, const std::string& value);
  // Writes the file when a value changed. False with a reason when that write failed.
  bool close(std::string* error = nullptr);

  const Sections& sections() const { return sections_; }

 private:
  Storage& storage_;
  std::string rel_;
  Sections sections_;
  bool damaged_ = false;
  bool changed_ = false;
};

}  // namespace hp
