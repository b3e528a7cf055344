/*
 * Answers string lookups from two maps, fetched values first and defaults second, and refreshes
 * the fetched ones from a local file or over HTTP. start() fills the defaults, then the cached
 * values, and only then fetches, so a failed fetch still leaves something to read. Both ways of
 * fetching hand their text to accept() and report trouble through fail(). The maps and the error
 * text are shared with the worker thread and guarded by mutex_, which is released before a
 * notification is posted.
 */
#include "services/outside/desktop_remote_config.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/json_text.h"
#include "services/outside/http_get.h"

namespace hp {
namespace fs = std::filesystem;

namespace {

enum class SourceKind { kNone, kFile, kHttp, kRefused, kLeavesData };

// The scheme of an address ("http" of "http://..."), lower case; empty for a plain path.
std::string scheme_of(const std::string& source) {
  const size_t end = source.find("://");
  // A plain path such as "dir/values.json" has no "://" and ends here, as does a text that begins
  // with "://" or with anything but a letter.
  if (end == std::string::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(source[0])))
    return "";
  std::string scheme = source.substr(0, end);
  const bool plain = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
  if (!plain) return "";
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

SourceKind kind_of(const std::string& source) {
  if (source.empty()) return SourceKind::kNone;
  const std::string scheme = scheme_of(source);
  if (scheme.empty()) {
    // A relative path stays inside the game's data directory.
    const fs::path path(source);
    // The test goes by path component: "a/../b.json" is refused although it would resolve inside
    // the directory, while "a..b.json" passes.
    if (!path.is_absolute() &&
        std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; }))
      return SourceKind::kLeavesData;
    return SourceKind::kFile;
  }
  if (scheme == "http" || scheme == "https") return SourceKind::kHttp;
  return SourceKind::kRefused;
}

std::string text_of(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Without the replace handler dump() would throw on a string that is not valid UTF-8.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail bit on `text`, not on `in`, so it comes back as an empty string
  // and not as nullopt.
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(Storage* storage, std::string source, fs::path data_dir,
                                         Post post)
    : storage_(storage),
      source_(std::move(source)),
      data_dir_(std::move(data_dir)),
      post_(std::move(post)) {}

DesktopRemoteConfig::~DesktopRemoteConfig() {
  // The worker uses this object's members, and destroying a std::thread that is still joinable
  // ends the program, so the join has to happen here.
  stop_worker();
}

DesktopRemoteConfig::Values DesktopRemoteConfig::parse_defaults(const std::string& text) {
  Values values;
  std::vector<std::string> parts;
  std::istringstream in(text);
  // Empty parts are kept so that keys and values stay paired: "a;;b;2" gives a = "" and b = "2".
  // In "a;1;b" the last key has no partner and reads as "".
  for (std::string part; std::getline(in, part, ';');) parts.push_back(part);
  for (size_t i = 0; i < parts.size(); i += 2) {
    if (parts[i].empty()) continue;
    values[parts[i]] = i + 1 < parts.size() ? parts[i + 1] : "";
  }
  return values;
}

std::optional<DesktopRemoteConfig::Values> DesktopRemoteConfig::parse_document(
    const std::string& text) {
  const nlohmann::json doc = parse_json(text);
  if (!doc.is_object()) return std::nullopt;
  Values values;
  for (const auto& [key, value] : doc.items()) values[key] = text_of(value);
  return values;
}

void DesktopRemoteConfig::start(const std::string& defaults, double /*mode*/) {
  // This must come before the maps are cleared, or the old worker could still put its answer into
  // them.
  stop_worker();  // a second start begins anew
  {
    std::lock_guard lock(mutex_);
    defaults_ = parse_defaults(defaults);
    fetched_.clear();
    error_.clear();
  }
  // Loaded before the fetch, so that fresh values replace cached ones and never the other way
  // round.
  load_cache();
  switch (kind_of(source_)) {
    case SourceKind::kNone:
      fail("no remote configuration source is set");
      break;
    case SourceKind::kRefused:
      fail("remote configuration source \"" + source_ +
           "\" is neither a file nor an http(s) address");
      break;
    case SourceKind::kLeavesData:
      fail("remote configuration source \"" + source_ +
           "\" leaves the game's data directory; a relative path must stay inside it");
      break;
    case SourceKind::kFile:
      fetch_file(fs::path(source_).is_absolute() ? fs::path(source_) : data_dir_ / source_);
      break;
    case SourceKind::kHttp:
      fetch_http();
      break;
  }
}

std::string DesktopRemoteConfig::get_string(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // Presence decides, not content: a fetched empty string still hides the default of the same
  // name.
  if (auto it = fetched_.find(key); it != fetched_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return "";
}

std::string DesktopRemoteConfig::last_error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void DesktopRemoteConfig::fetch_file(const fs::path& file) {
  const std::optional<std::string> text = read_file(file);
  if (!text) {
    fail("cannot read the remote configuration file \"" + file.string() + "\"");
    return;
  }
  // When accept() returns false it has already gone through fail(), which posted the 0, so each
  // fetch posts once.
  if (accept(*text, "\"" + file.string() + "\"")) notify(1);
}

void DesktopRemoteConfig::fetch_http() {
  // stop_worker() left the flag set; unless it is cleared before the thread starts, the new
  // transfer would be abandoned at once.
  cancel_ = false;
  worker_ = std::thread([this] {
    HttpGetOptions options;
    options.cancel = &cancel_;
    const HttpGetResult answer = http_get(source_, options);
    // The flag is looked at again because the cancel may come after the transfer has ended by
    // itself.
    if (answer.cancelled || cancel_) return;
    if (!answer.error.empty()) return fail(answer.error);
    if (!answer.ok())
      return fail(source_ + " answered with status " + std::to_string(answer.status));
    if (accept(answer.body, source_)) notify(1);
  });
}

void DesktopRemoteConfig::load_cache() {
  if (!storage_) return;
  const std::optional<std::string> text = storage_->read(kCacheFile);
  if (!text) return;
  std::optional<Values> values = parse_document(*text);
  if (!values) return;  // a damaged cache is as good as none
  std::lock_guard lock(mutex_);
  fetched_ = std::move(*values);
}

bool DesktopRemoteConfig::accept(const std::string& text, const std::string& where) {
  std::optional<Values> values = parse_document(text);
  if (!values) {
    fail("the remote configuration from " + where + " is not a JSON object");
    return false;
  }
  std::string cache_error;
  // Values are cached as the strings they read as: a member [1,2] is stored as the string "[1,2]",
  // which parse_document() turns back into the same text. The write is done before the lock is
  // taken, so get_string() does not wait for the disk.
  const bool cached = !storage_ || storage_->write_atomic(
                                       kCacheFile, nlohmann::json(*values).dump(2), &cache_error);
  std::lock_guard lock(mutex_);
  fetched_ = std::move(*values);
  error_ = cached ? "" : "the remote configuration was fetched but not cached: " + cache_error;
  return true;
}

void DesktopRemoteConfig::fail(const std::string& error) {
  {
    // The inner block frees the mutex before notify(), so a receiver that calls last_error()
    // straight away does not deadlock.
    std::lock_guard lock(mutex_);
    error_ = error;
  }
  notify(0);
}

void DesktopRemoteConfig::stop_worker() {
  // The flag goes first, since the join lasts until the worker returns. With no worker, or one
  // already joined, this only sets the flag.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void DesktopRemoteConfig::notify(int fetch) const {
  if (post_) post_(nlohmann::json{{"id", "remote_config"}, {"fetch", fetch}});
}

}  // namespace hp
