#pragma once
// The manifest of a language-pack source (services/README.md describes the format): which packs
// there are, their versions, and every file with its size and SHA-256. It comes from outside,
// so anything not exactly as described refuses the whole manifest with a reason; a pack is
// never taken from a manifest that is only partly right.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hp {

struct PackFileEntry {
  std::string path;  // relative to the pack's folder, checked by pack_path_problem
  uint64_t size = 0;
  std::string sha256;  // 64 lowercase hex digits
};

struct PackEntry {
  std::string name;  // a two-letter language code
  int64_t version = 0;
  std::vector<PackFileEntry> files;

  uint64_t total_size() const;
};

struct PackManifest {
  static constexpr int64_t kFormat = 1;
  // Bigger manifests are refused before they are parsed.
  static constexpr size_t kMaxBytes = 1 << 20;
  // No single pack file may declare more.
  static constexpr uint64_t kMaxFileSize = 64ull << 20;

  std::vector<PackEntry> packs;

  const PackEntry* find(const std::string& name) const;
};

// The manifest, or nullopt with `error` naming what is wrong ("pack 2 (\"de\"): file 3: ...").
std::optional<PackManifest> parse_pack_manifest(std::string_view text, std::string& error);

// Why a relative file path may not be used, or "" when it may: it must be non-empty, use only
// [a-z0-9_./-], not start or end with "/", and hold no empty, "." or ".." segment.
std::string pack_path_problem(std::string_view path);
// True for a two-letter lowercase language code.
bool pack_name_ok(std::string_view name);

}  // namespace hp
