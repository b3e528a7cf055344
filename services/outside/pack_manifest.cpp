/*
 * Turns the text of a manifest into a PackManifest, or into one sentence saying why it was
 * refused. parse_pack_manifest checks the size, the JSON and the top-level keys, then hands each
 * pack to pack_problem, which hands each file to file_problem. These helpers return the reason as
 * a text, empty when all is well, and fill their output as they go. Each level puts its position
 * in front of the reason, and the first problem found ends the parse, so a caller gets the whole
 * manifest or nothing.
 */
#include "services/outside/pack_manifest.h"

#include <set>

#include <nlohmann/json.hpp>

#include "runtime/json_text.h"

namespace hp {

namespace {

using nlohmann::json;

// True for an empty text as well, so the caller checks the length itself.
bool lower_hex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A whole number that JSON wrote as an integer (1, not 1.0 or "1").
std::optional<int64_t> whole(const json& v) {
  // The unsigned case comes first because is_number_integer() is also true for unsigned values,
  // and one above INT64_MAX would turn negative in the conversion.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

std::string file_problem(const json& f, PackFileEntry& out) {
  if (!f.is_object()) return "is not an object";
  // Presence is settled before any lookup below: operator[] on a const json object must not be
  // given a missing key.
  for (const char* key : {"path", "size", "sha256"})
    if (!f.contains(key)) return std::string("lacks \"") + key + "\"";
  if (!f["path"].is_string()) return "\"path\" is not a text";
  out.path = f["path"].get<std::string>();
  if (std::string p = pack_path_problem(out.path); !p.empty())
    return "path \"" + out.path + "\" " + p;
  // Zero is accepted, so a pack may hold empty files; a negative size stops here, before the casts
  // to unsigned.
  const std::optional<int64_t> size = whole(f["size"]);
  if (!size || *size < 0) return "\"size\" is not a whole number of bytes";
  if (static_cast<uint64_t>(*size) > PackManifest::kMaxFileSize)
    return "\"size\" is over the limit of " + std::to_string(PackManifest::kMaxFileSize);
  out.size = static_cast<uint64_t>(*size);
  if (!f["sha256"].is_string()) return "\"sha256\" is not a text";
  out.sha256 = f["sha256"].get<std::string>();
  if (out.sha256.size() != 64 || !lower_hex(out.sha256))
    return "\"sha256\" is not 64 lowercase hex digits";
  return "";
}

std::string pack_problem(const json& p, PackEntry& out) {
  if (!p.is_object()) return "is not an object";
  for (const char* key : {"name", "version", "files"})
    if (!p.contains(key)) return std::string("lacks \"") + key + "\"";
  if (!p["name"].is_string()) return "\"name\" is not a text";
  // Stored before it is checked, so that parse_pack_manifest can quote the name in its message
  // even when the pack is refused.
  out.name = p["name"].get<std::string>();
  if (!pack_name_ok(out.name)) return "name \"" + out.name + "\" is not a two-letter code";
  const std::optional<int64_t> version = whole(p["version"]);
  if (!version || *version < 1) return "\"version\" is not a whole number from 1";
  out.version = *version;
  if (!p["files"].is_array()) return "\"files\" is not a list";
  std::set<std::string> paths;
  for (size_t i = 0; i < p["files"].size(); ++i) {
    PackFileEntry file;
    if (std::string e = file_problem(p["files"][i], file); !e.empty())
      return "file " + std::to_string(i + 1) + " " + e;
    if (!paths.insert(file.path).second) return "lists \"" + file.path + "\" twice";
    out.files.push_back(std::move(file));
  }
  return "";
}

}  // namespace

// The sum cannot overflow for a parsed manifest: each file entry spends 64 characters on its hash,
// so 1048576 bytes of text hold fewer than 16384 entries of at most 2^26 bytes each, under 2^40 in
// total.
uint64_t PackEntry::total_size() const {
  uint64_t total = 0;
  for (const PackFileEntry& f : files) total += f.size;
  return total;
}

const PackEntry* PackManifest::find(const std::string& name) const {
  for (const PackEntry& p : packs)
    if (p.name == name) return &p;
  return nullptr;
}

bool pack_name_ok(std::string_view name) {
  return name.size() == 2 && name[0] >= 'a' && name[0] <= 'z' && name[1] >= 'a' && name[1] <= 'z';
}

std::string pack_path_problem(std::string_view path) {
  if (path.empty()) return "is empty";
  for (char c : path) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                    c == '/' || c == '-';
    if (c == '\\') return "holds a backslash";
    if (!ok) return "holds a character outside [a-z0-9_./-]";
  }
  if (path.front() == '/') return "is absolute";
  if (path.back() == '/') return "names a folder";
  // Walks the segments between slashes. For "a/b" the first turn takes "a" (0 to 1), the second
  // "b" (2 to 3), and start = 4 then passes the size of 3. For "a//b" the second turn finds an
  // empty segment and refuses the path. Names such as "a..b" pass, since only a whole segment of
  // dots is refused.
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return "climbs out with \"..\"";
    if (part.empty() || part == ".") return "has an empty or \".\" segment";
    start = end + 1;
  }
  return "";
}

std::optional<PackManifest> parse_pack_manifest(std::string_view text, std::string& error) {
  if (text.size() > PackManifest::kMaxBytes) {
    error = "the manifest is bigger than " + std::to_string(PackManifest::kMaxBytes) + " bytes";
    return std::nullopt;
  }
  const json doc = parse_json(text);
  if (doc.is_discarded()) {
    error = "the manifest is not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "the manifest is not a JSON object";
    return std::nullopt;
  }
  if (!doc.contains("format") || !doc.contains("packs")) {
    error =
        std::string("the manifest lacks \"") + (doc.contains("format") ? "packs" : "format") + "\"";
    return std::nullopt;
  }
  // whole() gives nullopt for "1" or 1.0, which compares unequal to kFormat, so a wrong type is
  // refused here along with a wrong number.
  if (whole(doc["format"]) != PackManifest::kFormat) {
    error = "the manifest's format is not " + std::to_string(PackManifest::kFormat);
    return std::nullopt;
  }
  if (!doc["packs"].is_array()) {
    error = "the manifest's \"packs\" is not a list";
    return std::nullopt;
  }
  PackManifest manifest;
  std::set<std::string> names;
  for (size_t i = 0; i < doc["packs"].size(); ++i) {
    PackEntry pack;
    if (std::string e = pack_problem(doc["packs"][i], pack); !e.empty()) {
      // Positions count from 1, giving for example: the manifest's pack 2 ("de") file 3 lacks
      // "size".
      error = "the manifest's pack " + std::to_string(i + 1) +
              (pack.name.empty() ? "" : " (\"" + pack.name + "\")") + " " + e;
      return std::nullopt;
    }
    if (!names.insert(pack.name).second) {
      error = "the manifest lists the pack \"" + pack.name + "\" twice";
      return std::nullopt;
    }
    manifest.packs.push_back(std::move(pack));
  }
  return manifest;
}

}  // namespace hp
