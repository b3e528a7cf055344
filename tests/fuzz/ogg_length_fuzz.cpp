// Any file read as an Ogg Vorbis file for its length (a language pack's line comes from a
// download). The reader looks only at the first page and near the end of the file; its answer
// must be that of a plain reading of the whole file: the granule position of the stream's last
// page that ends a packet, over the rate of the Vorbis identification header.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/audio.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

constexpr size_t kPageHeader = 27;

uint64_t le(const std::string& d, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
  return v;
}

bool page_at(const std::string& d, size_t at) {
  return at + kPageHeader <= d.size() && d.compare(at, 5, std::string("OggS\0", 5)) == 0;
}

std::optional<double> plain_length(const std::string& d) {
  if (!page_at(d, 0)) return std::nullopt;
  const size_t body = kPageHeader + static_cast<unsigned char>(d[26]);
  if (body + 16 > d.size() || d.compare(body, 7, "\x01vorbis") != 0) return std::nullopt;
  const uint64_t rate = le(d, body + 12, 4);
  if (le(d, body + 7, 4) != 0 || d[body + 11] == 0 || rate == 0) return std::nullopt;
  const uint64_t serial = le(d, 14, 4);
  for (size_t at = d.size(); at-- > 0;) {
    if (!page_at(d, at) || le(d, at + 14, 4) != serial) continue;
    const uint64_t granule = le(d, at + 6, 8);
    if (granule != ~uint64_t{0}) return static_cast<double>(granule) / static_cast<double>(rate);
  }
  return std::nullopt;
}

std::string shown(const std::optional<double>& v) {
  return v ? std::to_string(*v) + " s" : "nothing";
}

}  // namespace

int ogg_length(const uint8_t* data, size_t size) {
  const std::string bytes = as_text(data, size);
  ScratchDir dir;
  if (!expect(dir.write("line.ogg", bytes), "cannot write the file")) return 0;
  const std::optional<double> seconds = ogg_length_seconds(dir.path() / "line.ogg");
  const std::optional<double> plain = plain_length(bytes);
  expect(seconds == plain,
         "the reader says " + shown(seconds) + ", the whole file " + shown(plain));
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::ogg_length(data, size);
}
#endif
