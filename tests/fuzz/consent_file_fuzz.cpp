// The consent file (an INI file) with any content: it is either read whole or refused whole,
// what is read is written back the same, and a write after any content leaves a good file.
#include <string>

#include "runtime/ini_file.h"
#include "runtime/storage.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {

int consent_file(const uint8_t* data, size_t size) {
  const std::string text = as_text(data, size);
  const auto sections = IniFile::parse(text);
  if (sections)
    expect(IniFile::parse(IniFile::format(*sections)) == sections,
           "a file reads back otherwise once written: " + printable(text));

  ScratchDir dir;
  Storage storage(dir.path() / "save");
  std::string error;
  if (!expect(storage.open(error), "no save directory: " + error)) return 0;
  if (!expect(storage.write_atomic("consent_info", text), "cannot write the file")) return 0;
  IniFile file(storage, "consent_info");
  expect(file.damaged() == !sections.has_value(), "open and parse disagree on " + printable(text));
  file.write_real("consent", "init", 1);
  expect(file.close(&error), "the write failed: " + error);
  const IniFile again(storage, "consent_info");
  expect(
      !again.damaged() && again.read_real("consent", "init", 0) == 1,
      "a written file does not read back: " + printable(storage.read("consent_info").value_or("")));
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::consent_file(data, size);
}
#endif
