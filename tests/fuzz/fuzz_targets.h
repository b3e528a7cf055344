#pragma once
// The fuzz targets: one for each parser of outside input. Each file *_fuzz.cpp holds one body
// and, built as a fuzzer (HUEPALS_FUZZER defined), the libFuzzer entry point that calls it.
// A body returns 0 and reports every broken expectation through fuzz::expect.
#include <cstddef>
#include <cstdint>
#include <span>

namespace hp::fuzz {

// setting.json, metrica.json and upd.map as start-up reads them (get_setting).
int saved_maps(const uint8_t* data, size_t size);
// A record file read with load_struct.
int saved_record(const uint8_t* data, size_t size);
// The documented product settings file and a --config object.
int product_settings(const uint8_t* data, size_t size);
// Command lines of the automation interface (--control).
int control_lines(const uint8_t* data, size_t size);
// Asynchronous notifications reaching the game on its logo screen, on a phone.
int notifications(const uint8_t* data, size_t size);
// The length of an Ogg Vorbis file.
int ogg_length(const uint8_t* data, size_t size);
// The command line.
int command_line(const uint8_t* data, size_t size);
// The --clock value.
int clock_text(const uint8_t* data, size_t size);
// The manifest of a language-pack source.
int pack_manifest(const uint8_t* data, size_t size);
// The age gate's consent file, an INI file.
int consent_file(const uint8_t* data, size_t size);

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

// Every target, in the order above; the names are those of the fuzzer programs (fuzz_<name>).
std::span<const Target> targets();

}  // namespace hp::fuzz
