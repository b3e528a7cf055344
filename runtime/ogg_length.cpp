// The length of an Ogg Vorbis file, read from its pages without decoding any sound.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/audio.h"

namespace hp {
namespace {

constexpr size_t kPageHeader = 27;  // up to and including the segment count
constexpr size_t kMaxPage = kPageHeader + 255 + 255 * 255;
constexpr uint64_t kNoGranule = ~uint64_t{0};  // a page on which no packet ends

uint64_t le(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool is_page_at(const std::vector<unsigned char>& d, size_t at) {
  return at + kPageHeader <= d.size() && std::memcmp(&d[at], "OggS", 4) == 0 && d[at + 4] == 0;
}

struct Stream {
  uint32_t serial = 0;
  uint32_t rate = 0;
};

// The Vorbis identification header, the first packet of the first page.
std::optional<Stream> read_identification(const std::vector<unsigned char>& d) {
  if (!is_page_at(d, 0)) return std::nullopt;
  const size_t segments = d[26];
  const size_t body = kPageHeader + segments;
  constexpr size_t kIdSize = 7 + 4 + 1 + 4;
  if (body + kIdSize > d.size() || std::memcmp(&d[body], "\x01vorbis", 7) != 0) return std::nullopt;
  const uint32_t version = static_cast<uint32_t>(le(&d[body + 7], 4));
  const unsigned channels = d[body + 11];
  const uint32_t rate = static_cast<uint32_t>(le(&d[body + 12], 4));
  if (version != 0 || channels == 0 || rate == 0) return std::nullopt;
  return Stream{static_cast<uint32_t>(le(&d[14], 4)), rate};
}

// The granule position of the stream's last page that ends a packet, scanning back from the
// end of `tail`.
std::optional<uint64_t> last_granule(const std::vector<unsigned char>& tail, uint32_t serial) {
  for (size_t at = tail.size() < kPageHeader ? 0 : tail.size() - kPageHeader + 1; at-- > 0;) {
    if (!is_page_at(tail, at) || le(&tail[at + 14], 4) != serial) continue;
    const uint64_t granule = le(&tail[at + 6], 8);
    if (granule != kNoGranule) return granule;
  }
  return std::nullopt;
}

bool read_range(std::ifstream& in, std::streamoff from, size_t count,
                std::vector<unsigned char>& out) {
  out.resize(count);
  in.clear();
  in.seekg(from);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
  return static_cast<size_t>(in.gcount()) == count;
}

}  // namespace

std::optional<double> ogg_length_seconds(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) return std::nullopt;
  std::vector<unsigned char> head;
  if (!read_range(in, 0, std::min<size_t>(size, kMaxPage), head)) return std::nullopt;
  const auto stream = read_identification(head);
  if (!stream) return std::nullopt;
  // The last page lies within the last page size of the file, unless it ends with pages of
  // another stream; then the whole file is searched.
  for (const size_t span : {std::min<size_t>(size, 2 * kMaxPage), static_cast<size_t>(size)}) {
    std::vector<unsigned char> tail;
    if (!read_range(in, static_cast<std::streamoff>(size - span), span, tail)) return std::nullopt;
    if (const auto granule = last_granule(tail, stream->serial))
      return static_cast<double>(*granule) / stream->rate;
  }
  return std::nullopt;
}

}  // namespace hp
