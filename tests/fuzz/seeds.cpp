/*
 * Supplies the hand-made starting inputs of the fuzz targets, picked by target name, and a
 * mutation count for each. The lists mix well-formed input with input that is cut short,
 * duplicated, deeply nested, very long, or holds NUL bytes or invalid UTF-8. A seed has to follow
 * the layout its target takes apart, such as the leading flag byte of saved_maps or the NUL
 * between the two halves for product_settings, so a change of layout there needs a change here.
 * Two lists also take in a file from the data directory when it can be read.
 */
#include "tests/fuzz/seeds.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace hp::fuzz {
namespace {

using Seeds = std::vector<std::string>;
using namespace std::string_literals;  // "...\0..."s keeps its NUL bytes

// Deep enough to reach every recursive walk of a JSON value, shallow enough for a thread's
// stack under the sanitizers.
constexpr int kDeep = 2000;
// Length of the oversized strings and digit runs, in bytes before any text around them.
constexpr size_t kLong = 100000;

// Reads in binary mode so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string data_file(const std::string& rel) {
  std::ifstream in(std::filesystem::path(HUEPALS_DATA_DIR) / rel, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Adds nothing for a missing or empty file, so the lists still work without the data directory.
void add_data_file(Seeds& seeds, const std::string& rel) {
  std::string text = data_file(rel);
  if (!text.empty()) seeds.push_back(std::move(text));
}

// The same text after each prefix byte (which of the saved maps it becomes, and how).
void add_as(Seeds& seeds, std::initializer_list<uint8_t> hows, const std::string& text) {
  // Builds one seed per prefix: hows {0x02, 0x0a} with a text gives two seeds that differ only in
  // their first byte.
  for (const uint8_t how : hows) seeds.push_back(std::string(1, static_cast<char>(how)) + text);
}

// The prefix is the flag byte saved_maps reads: 0x09 is bits 0 and 3, setting.json and a second
// launch; 0x19 adds bit 4, the folder in place of that file; 0x0f writes the same text to all
// three files and launches twice. That is why the texts under 0x0f mix keys of different maps.
Seeds saved_map_seeds() {
  Seeds s;
  const std::string setting =
      R"({"rate":0,"music":0,"sound":1,"lang":"fr","run":41,"tutor_puzzle":1,"tutor_gas":0,)"
      R"("tutor_action":0,"tutor_wash":0,"game_complete":1})";
  const std::string metrica = R"({"first_enter_pc":true,"first_auto":false,"first_later":true})";
  const std::string upd = R"({"flexible_start":1,"immediate_start":1,"last_showFlex":40000.25})";
  add_as(s, {0x01, 0x09, 0x19}, setting);
  add_as(s, {0x02, 0x0a}, metrica);
  add_as(s, {0x04, 0x0c}, upd);
  // With an empty text and none of bits 0 to 2 set, no map file is written, so these start from an
  // empty save directory: once, twice, and twice with the folder in the way.
  add_as(s, {0x00, 0x08, 0x18}, "");
  add_as(s, {0x0f}, R"({"rate":1,"music":0,"run":7,"la)");
  add_as(s, {0x0f}, "\x01\xff\xfe garbage");
  add_as(s, {0x0f}, "[1,2,3]");
  add_as(s, {0x0f}, "null");
  add_as(s, {0x0f},
         R"({"run":1e308,"music":-1e308,"sound":18446744073709551615,"flexible_start":)"
         R"(-9223372036854775808,"last_showFlex":1.7976931348623157e308,"first_auto":4e-324})");
  // 1e999 is beyond the range of a double, while the 1e308 of the seed before still fits.
  add_as(s, {0x0f}, R"({"run":1e999,"music":-1e999})");
  add_as(s, {0x0f}, R"({"run":-0.0,"music":0.5,"sound":2,"immediate_start":true})");
  add_as(s, {0x0f},
         R"({"run":"many","music":"loud","sound":true,"lang":5,"first_auto":1,)"
         R"("first_no_inet":"yes","immediate_start":[1],"last_showFlex":{}})");
  // Each key comes twice with values of different kinds, so the kind the map ends up with depends
  // on which one the parser keeps.
  add_as(s, {0x0f}, R"({"run":1,"run":"twice","lang":"en","lang":null})");
  add_as(s, {0x0f}, R"({"later":)" + nested(kDeep) + "}");
  add_as(s, {0x0f}, R"({"lang":"e\u0000n","x":"\ud83d\ude00"})");
  // The s suffix is needed: a plain literal turned into a std::string would end at the NUL and
  // lose the second object.
  add_as(s, {0x0f}, "{\"run\":1}\0{\"run\":2}"s);
  add_as(s, {0x0f}, R"({"lang":")" + std::string(kLong, 'a') + "\"}");
  add_as(s, {0x0f}, "{\"lang\":\"\xff\xfe\"}");
  return s;
}

// Only the first line counts as the record, with a closing carriage return dropped. So
// "{\"a\":1}\r\n{\"b\":2}" stands for {"a":1}, and the seed that begins with a newline has an
// empty first line, whatever follows it.
Seeds saved_record_seeds() {
  return {
      R"({"rooms":{"rm_menu":1,"rm_g1_fillTruck":1},"file_name":"discovered_rooms.map"})",
      "{\"a\":1}\nwhatever follows",
      "{\"a\":1}\r\n{\"b\":2}",
      "\n{\"a\":1}",
      R"({"rooms":["rm_me)",
      "",
      "garbage",
      "\xef\xbb\xbf{\"bom\":1}",
      R"([1e308,-1e308,18446744073709551615,-9223372036854775808,1.0,2.5e-320])",
      "[1e999]",
      nested(kDeep),
      "{\"a\":\"\0\"}"s,
      "{\"a\":1}\0trailing"s,
      "\"" + std::string(kLong, 'x') + "\"",
      R"("\ud800")",
      "1 2",
  };
}

// Seeds with a NUL byte are a settings file followed by a --config object that is applied over it.
// Those without one are tried whole in both roles, which is why some have the shape of a file and
// others that of an override.
Seeds product_settings_seeds() {
  Seeds s = {
      R"({"ads":{"value":false,"about":"no ads"}})",
      R"({"ads":false,"hint_delay":3})",
      "{\"hint_delay\":{\"value\":1,\"about\":\"s\"}}\0{\"hint_delay\":2}"s,
      "{\"a\":{\"value\":1,\"about\":\"x\"},\"b\":{\"value\":[1],\"about\":\"y\"}}\0{\"b\":null}"s,
      "{\"a\":{\"value\":1,\"about\":\"x\"}}\0{\"a\":1,\"c\":2}"s,
      R"({"x":{"value":1}})",
      R"({"x":{"value":1,"about":2}})",
      R"({"x":{"about":"no value"}})",
      R"({"x":7})",
      R"({"unknown":1})",
      R"({"ads":{"value":tr)",
      "garbage \x01\xff",
      "[]",
      "",
      "\0"s,
      "{}\0{}"s,
      R"({"big":{"value":1e308,"about":"x"}}\0{"big":-1e999})",
      R"({"deep":{"value":)" + nested(kDeep) + R"(,"about":"x"}})",
      R"({"long":{"value":1,"about":")" + std::string(kLong, 'm') + "\"}}",
      R"({"ads":{"value":true,"about":"a","about":5}})",
  };
  // Added last, so the numbers the seed writer gives the other seeds stay the same whether or not
  // the file is there.
  add_data_file(s, "config/product.json");
  return s;
}

// Each seed is a script of several lines, because much depends on what came before: a touch moved
// or lifted without being down, put down twice, or several held at once. Other lines try numbers
// at the edge, such as 1e400, which no double can hold.
Seeds control_line_seeds() {
  return {
      "step\nstate\ntouch down 0 100.5 200\nstep\ntouch move 0 110 210\nstep\n"
      "touch up 0 110 210\nstep 3\nstate",
      "touch down 0 5 5\ntouch up 0 5 5\nstep 2\ntouch down 1 6 6\ntouch down 2 7 7\n"
      "touch down 3 8 8\ntouch down 4 9 9\nstep\nstate",
      "key back down\nkey shift down\nstep\nkey back up\nkey shift up\nkey ctrl down\n"
      "key tab down\nkey home down\nstep",
      "notify {\"id\":\"x\"}\nnotify [1,2\nnotify \nnotify null\nstep\nstate",
      "network off\nnetwork on\nnetwork maybe\nscreenshot shot.png\nscreenshot\nstep\n"
      "screenshot shot.png",
      "quit\nstep\nstate",
      "touch move 3 1 1\ntouch up 0 1 1\ntouch down 5 1 1\ntouch down -1 1 1\n"
      "touch down 0 nan 1\ntouch down 0 1e400 1\ntouch down 0 1 2 3\ntouch sideways 0 1 1",
      "touch down 0 1.7976931348623157e308 -1.7976931348623157e308\nstep\nscreenshot s.png\n"
      "touch move 0 -4e-320 1e300\nstep\nscreenshot s.png\nstate",
      "step 0\nstep -1\nstep 99999999999999999999\nstep 1x\nstep 0016\nstep 000",
      "\n   \n\t\r\nunknown\nstate x\nquit now\nkey\nkey back\nkey back sideways\nkey esc down",
      "step\0 2\ntouch\0down 0 1 1\nnotify \"\0\""s,
      "notify \"" + std::string(kLong, 'a') + "\"\nstep",
      "notify " + nested(kDeep) + "\nstep\nstate",
      "notify \"\xff\xfe\"\nnotify {\"\xc3\x28\":1}\nstep",
      "touch down 0 10 10\ntouch down 0 10 10\ntouch up 0 1 1\ntouch up 0 1 1\nstep\n"
      "touch up 0 1 1",
  };
}

// Every line that is not empty is posted and followed by a frame, so the blank lines of the first
// seed let the game run on after its notification. Lines that are not JSON, like the object
// without its closing brace, arrive as text values.
Seeds notification_seeds() {
  return {
      "{\"id\":\"assets_copy\"}\n\n\n\n\n\n\n\n",
      "{\"id\":\"assets_copy\"}\n{\"id\":\"assets_copy\"}\n{\"id\":\"remote_config\",\"fetch\":1}",
      "{\"id\":\"remote_config\",\"fetch\":0}\n{\"id\":\"remote_config\",\"fetch\":\"x\"}\n"
      "{\"id\":\"remote_config\"}",
      "{\"id\":5}\n{\"id\":null}\n{\"id\":[\"assets_copy\"]}\n[]\nnull\n1e308\n\"text\"\ntrue",
      "{\"id\":\"assets_copy\",\"extra\":[1,2,3],\"fetch\":-1e308}",
      "\xff\xfe not json\n{\"id\":\"\xc3\x28\"}",
      nested(kDeep),
      "{\"id\":\"assets_copy\",\"deep\":" + nested(kDeep) + "}",
      "{\"id\":\"" + std::string(kLong, 'a') + "\"}",
      "{\"id\":\"assets_copy\"}\0junk\n{\"id\":\"remote_config\",\"fetch\":1}"s,
      "{\"id\":\"assets_copy\"",
      "",
  };
}

// One Ogg page: header, segment table (a single packet of `body`, under 255 bytes) and body.
// The reader checks no CRC, so it is left 0.
std::string ogg_page(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence,
                     const std::string& body) {
  // The fields are written lowest byte first at the offsets plain_length reads: granule at 6,
  // serial at 14, segment count at 26. With one segment the body starts at 28.
  std::string page = "OggS";
  page += '\0';
  page += static_cast<char>(flags);
  // The cast keeps the low eight bits of each shift: 88200 is 0x15888, so the bytes are 88 58 01
  // and five zeros.
  for (int i = 0; i < 8; ++i) page += static_cast<char>(granule >> (8 * i));
  for (int i = 0; i < 4; ++i) page += static_cast<char>(serial >> (8 * i));
  for (int i = 0; i < 4; ++i) page += static_cast<char>(sequence >> (8 * i));
  page += std::string(4, '\0');
  page += '\1';
  // A length byte of 255 would mean that the packet goes on in another segment, hence the limit on
  // the body.
  page += static_cast<char>(body.size());
  return page + body;
}

// Gives a 30-byte header: seven bytes of signature, a version of 0, the channel count, the rate
// lowest byte first, and 14 zero bytes. plain_length refuses a version other than 0, a channel
// count of 0 and a rate of 0.
std::string vorbis_id(uint8_t channels, uint32_t rate) {
  std::string id = "\x01vorbis"s + std::string(4, '\0');
  id += static_cast<char>(channels);
  for (int i = 0; i < 4; ++i) id += static_cast<char>(rate >> (8 * i));
  return id + std::string(14, '\0');
}

Seeds ogg_seeds() {
  const uint32_t serial = 0x1234;
  const std::string first = ogg_page(2, 0, serial, 0, vorbis_id(1, 44100));
  const std::string comment = ogg_page(0, 0, serial, 1, "\x03vorbis comments");
  // At 44100 samples a second, granule 88200 makes the valid stream 2 seconds long.
  const std::string last = ogg_page(4, 88200, serial, 2, std::string(40, 'a'));
  const std::string valid = first + comment + last;
  // By plain_length, the all-ones granule is passed over and the comment page before it gives 0 s;
  // the page with another serial is skipped, leaving 2 s; zero rate or channels give nothing. The
  // cut at 20 bytes falls inside the page header and the one at 40 inside the identification
  // header, while losing the last 10 bytes only shortens the final body and still gives 2 s.
  Seeds s = {
      valid,
      first + comment + ogg_page(4, ~uint64_t{0}, serial, 2, "no packet ends"),
      first + comment + last + ogg_page(4, 999, serial + 1, 0, "another stream"),
      first + std::string(200000, 'z') + last,
      ogg_page(2, 0, serial, 0, vorbis_id(1, 0)) + last,
      ogg_page(2, 0, serial, 0, vorbis_id(0, 8000)) + last,
      ogg_page(2, 0, serial, 0, vorbis_id(2, 1)) +
          ogg_page(4, 0xFFFFFFFFFFFFFFFEull, serial, 1, ""),
      valid.substr(0, 20),
      valid.substr(0, 40),
      valid.substr(0, valid.size() - 10),
      "OggS",
      std::string(1000, '\0'),
      "RIFF....WAVEfmt garbage",
      "",
  };
  // 8000 bytes of page signatures without the zero byte that page_at wants after them. None counts
  // as a page, so the answer comes from the first page: 0 s.
  std::string pages;
  for (int i = 0; i < 2000; ++i) pages += "OggS";
  s.push_back(first + pages);
  add_data_file(s, "sound/fx_button.ogg");
  return s;
}

// NUL bytes stand between the words of a command line. Where a digit follows one, the literal is
// split, because an octal escape takes up to three digits: \0640x360 would begin with the single
// character \064, a "4". The long numbers lie on both sides of the largest unsigned and signed
// 64-bit values.
Seeds command_line_seeds() {
  return {
      "--headless\0--window\0"
      "640x360\0--seed\0"
      "7\0--platform\0ios"s,
      "--headless\0--frames\0"
      "10\0--screenshot\0"
      "9:a.png\0--screenshot=0:b.png"s,
      "--seed=18446744073709551615"s,
      "--seed=18446744073709551616"s,
      "--seed=-1\0--seed=+1\0--seed= 1"s,
      "--window=0x0"s,
      "--window=16385x1"s,
      "--window=99999999999x1\0--window=1x\0--window=x1\0--window=1x1x1"s,
      "--frames=3\0--screenshot=3:a.png"s,
      "--frames=1\0--control"s,
      "--frames=9223372036854775807\0--screenshot=9223372036854775806:x"s,
      "--frames=9223372036854775808"s,
      "--clock\0"
      "2024-02-29T23:59"s,
      "--clock=2023-02-29T00:00"s,
      "--platform=web"s,
      "--device-language=pt-BR\0--device-language=zh_Hans"s,
      "--device-language=" + std::string(36, 'a'),
      "--device-language=e n"s,
      "--help\0--bogus"s,
      "--version=1"s,
      "--launch=\0--save-dir="s,
      "--launch\0rm_menu\0--save-dir\0/tmp/x\0--data-dir\0d\0--config\0c.json\0--trace\0t"s,
      "--screenshot=:x\0--screenshot=5:\0--screenshot=5"s,
      "--save-dir"s,
      "-x"s,
      "",
      "\0\0\0"s,
      "--dev\0--offline\0--fullscreen\0--control\0--dev=1"s,
      "--" + std::string(10000, 'a'),
      "--launch=" + std::string(kLong, 'r'),
  };
}

Seeds pack_manifest_seeds() {
  // 64 characters, the length the target demands of an accepted hash, so the path that climbs out
  // with ".." is not hidden behind a bad hash.
  const std::string hash(64, 'a');
  return {
      R"({"format":1,"packs":[{"name":"de","version":1,"files":[{"path":"gc_red.ogg","size":3,)"
      R"("sha256":")" + hash + R"("}]},{"name":"ru","version":2,"files":[]}]})",
      R"({"format":1,"packs":[{"name":"de","version":1,"files":[{"path":"a/../../b","size":1,)"
      R"("sha256":")" + hash + R"("}]}]})",
      R"({"format":1,"packs":[{"name":"..","version":1,"files":[]}]})",
      R"({"format":1,"packs":[]})",
      R"({"format":2})",
      "[]",
  };
}

// The dates test the leap year rule: 2024 and 2000 have a 29 February, 2023 and 1900 do not.
// Several bad values keep the usual 16 characters, with a sign or NUL bytes where digits belong,
// so a check of length and separators alone would let them through.
Seeds clock_seeds() {
  return {
      "2026-06-01T09:00",
      "2024-02-29T23:59",
      "2023-02-29T00:00",
      "0000-01-01T00:00",
      "9999-12-31T23:59",
      "2026-13-01T00:00",
      "2026-00-10T00:00",
      "2026-06-31T00:00",
      "2026-06-01T24:00",
      "2026-06-01T09:60",
      "2026-06-01T09:0",
      "2026-06-01T09:000",
      "2026-06-01 09:00",
      "+026-06-01T09:00",
      "2026-06-01T-9:00",
      "1900-02-29T00:00",
      "2000-02-29T00:00",
      "1899-12-30T00:00",
      "0004-02-29T00:00",
      "",
      "garbage",
      "2026-06-01T09:00\0"s,
      "\0\0\0\0-\0\0-\0\0T\0\0:\0\0"s,
      std::string(kLong, '9'),
  };
}

// Varies line ends, spaces, a missing last newline, a key outside a section, an unclosed section
// and a repeated key. The seed with a NUL inside gives its length, 6, since it would otherwise end
// after three bytes.
Seeds consent_file_seeds() {
  return {
      "[consent]\ninit=1\n",
      "; a comment\r\n[ consent ]\r\n init = 0 \r\n",
      "[consent]\ninit=1",
      "init=1\n",
      "[consent\ninit=1\n",
      "[]\n=1\n",
      "[consent]\ninit=1\ninit=2\n[other]\nk=v\n",
      "[consent]\ninit=\x01\n",
      "[consent]\ninit=1\n\0"s,
      "",
      std::string("\xff\xfe[\0c]", 6),
      "[consent]\ninit=" + std::string(kLong, '9') + "\n",
  };
}

}  // namespace

// Balanced empty arrays: nested(2) is "[[]]". The depth must not be negative, as the cast would
// turn it into a huge length.
std::string nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

// The names must match those in targets(). An unknown name gives an empty list without an error,
// and the seed writer then leaves that target's folder without new files, so a new target needs a
// line here.
std::vector<std::string> seeds(const std::string& target) {
  if (target == "saved_maps") return saved_map_seeds();
  if (target == "saved_record") return saved_record_seeds();
  if (target == "product_settings") return product_settings_seeds();
  if (target == "control_lines") return control_line_seeds();
  if (target == "notifications") return notification_seeds();
  if (target == "ogg_length") return ogg_seeds();
  if (target == "command_line") return command_line_seeds();
  if (target == "clock_text") return clock_seeds();
  if (target == "pack_manifest") return pack_manifest_seeds();
  if (target == "consent_file") return consent_file_seeds();
  return {};
}

// A target not in the table gets 500, and so does a misspelt name. The lowest count is that of
// notifications, where each input starts a game of its own outside libFuzzer.
int corpus_mutations(const std::string& target) {
  static const std::map<std::string, int> kCounts = {
      {"saved_maps", 200},    {"saved_record", 300}, {"notifications", 24},
      {"control_lines", 300}, {"ogg_length", 400},
  };
  const auto it = kCounts.find(target);
  return it == kCounts.end() ? 500 : it->second;
}

}  // namespace hp::fuzz
