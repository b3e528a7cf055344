/*
 * Downloads content packs a few bytes per frame, checks them against a manifest, and answers which
 * packs are ready and where their files lie. start() only creates the Transfer; each frame() then
 * moves it along, first through step_manifest() and then through step_file() for one file after
 * another, until finish() or fail() ends it. Both of those destroy transfer_, so a step that has
 * called either must return kEnded without touching it again. The manifest_ shared by the queries
 * can be replaced by a background refresh or by a download. Progress and results go out through
 * notify().
 */
#include "services/outside/desktop_packs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hp {
namespace fs = std::filesystem;

namespace {

constexpr const char* kManifestFile = "manifest.json";

std::string answer(const std::string& r) {
  return nlohmann::json{{"r", r}}.dump();
}

// A write may take only part of the data, so the loop goes on with the rest. An interrupted call
// is repeated; a result of 0 counts as failure, which keeps the loop from spinning.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string in_quotes(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

// The download under way: first the manifest, then each file of the pack in turn.
struct DesktopPacks::Transfer {
  std::string name;
  bool have_manifest = false;
  // Serves the manifest first and then each pack file; a null pointer tells the step functions to
  // open the next one.
  std::unique_ptr<PackSourceFile> file;  // the source file being read
  std::string manifest_text;
  PackEntry entry;
  size_t index = 0;        // the pack file being read
  uint64_t file_done = 0;  // its bytes so far
  uint64_t total = 0, done = 0;
  Sha256 hash;
  int fd = -1;  // where its bytes go

  // Can be called repeatedly: fd returns to -1, so the destructor does not close a descriptor a
  // second time.
  void close_file() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    file.reset();
  }
  ~Transfer() { close_file(); }
};

// A manifest read in the background from a source that is not immediate.
struct DesktopPacks::Refresh {
  std::unique_ptr<PackSourceFile> file;
  std::string text;
};

DesktopPacks::DesktopPacks(std::unique_ptr<PackSource> source, fs::path packs_dir,
                           fs::path builtin_dir, DesktopPacksSettings settings, Online online,
                           Post post, Log log)
    : source_(std::move(source)),
      store_(std::move(packs_dir)),
      builtin_dir_(std::move(builtin_dir)),
      settings_(settings),
      online_(std::move(online)),
      post_(std::move(post)),
      log_(std::move(log)) {
  // With a budget of 0 the loop in frame() would never run and a download would never move.
  settings_.bytes_per_frame = std::max<size_t>(1, settings_.bytes_per_frame);
  store_.clean();
  read_manifest_at_start();
}

DesktopPacks::~DesktopPacks() {
  // A download cut short by the end of the run leaves nothing half-visible: the next start
  // cleans its folder.
  if (transfer_) transfer_->close_file();
}

void DesktopPacks::read_manifest_at_start() {
  if (!source_) return;
  std::string error;
  // An immediate source is read whole during construction; any other is only opened here and read
  // piece by piece by step_refresh().
  if (!source_->immediate()) {
    // What the last run fetched answers until the fresh manifest has come.
    if (std::optional<std::string> kept = source_->cached(kManifestFile)) take_manifest(*kept);
    auto refresh = std::make_unique<Refresh>();
    refresh->file = source_->open(kManifestFile, error);
    if (refresh->file)
      refresh_ = std::move(refresh);
    else
      log("the pack source " + in_quotes(source_->where()) + " has no manifest: " + error);
    return;
  }
  std::string text;
  if (!read_whole(*source_, kManifestFile, PackManifest::kMaxBytes, text, error)) {
    log("the pack source " + in_quotes(source_->where()) + " has no manifest: " + error);
    return;
  }
  take_manifest(text);
}

bool DesktopPacks::take_manifest(const std::string& text) {
  std::string error;
  std::optional<PackManifest> parsed = parse_pack_manifest(text, error);
  // A refused manifest leaves the previous one in force, so a bad refresh does not take away what
  // a cached copy provided.
  if (!parsed) {
    log("the manifest of " + in_quotes(source_->where()) + " is refused: " + error);
    return false;
  }
  manifest_ = std::move(parsed);
  return true;
}

void DesktopPacks::log(const std::string& line) const {
  if (log_) log_("packs: " + line);
}

// ---------------------------------------------------------------- what it knows

std::string DesktopPacks::list_first(const std::string& root) {
  // Listing is a cursor over a snapshot: manifest packs first, then installed ones the manifest
  // does not name. An empty string marks the end, and a root other than "./" lists nothing.
  listing_.clear();
  listed_ = 0;
  if (root != "./") return "";
  if (manifest_)
    for (const PackEntry& p : manifest_->packs) listing_.push_back(p.name);
  for (const std::string& name : store_.installed())
    if (std::find(listing_.begin(), listing_.end(), name) == listing_.end())
      listing_.push_back(name);
  return list_next();
}

std::string DesktopPacks::list_next() {
  return listed_ < listing_.size() ? listing_[listed_++] : "";
}

bool DesktopPacks::builtin(const std::string& name) const {
  std::error_code ec;
  // The name is checked before it is joined to the path, so a refused name never reaches the file
  // system.
  return pack_name_ok(name) && fs::is_directory(builtin_dir_ / name, ec);
}

bool DesktopPacks::ready(const std::string& name) const {
  if (!pack_name_ok(name)) return false;
  // A built-in pack is enough only while the manifest does not list it or lists it without files.
  // Otherwise the installed version must equal the listed one: with 2 installed and 3 listed this
  // is false and check() answers "update". An installed pack that the manifest does not list is
  // ready at any version.
  const PackEntry* entry = manifest_ ? manifest_->find(name) : nullptr;
  if (builtin(name) && (!entry || entry->files.empty())) return true;
  const std::optional<int64_t> version = store_.installed_version(name);
  if (!version) return false;
  return !entry || *version == entry->version;
}

std::string DesktopPacks::check(const std::string& name) {
  if (ready(name)) return answer("ready");
  if (transfer_ && transfer_->name == name) return answer("downloading");
  if (manifest_ && manifest_->find(name))
    return answer(store_.installed_version(name) ? "update" : "remote");
  return answer("unknown");
}

std::optional<PackFile> DesktopPacks::locate(const std::string& name,
                                             const std::string& rel) const {
  if (!pack_name_ok(name) || !pack_path_problem(rel).empty()) return std::nullopt;
  std::error_code ec;
  // The installed copy wins, but the choice is made file by file: a file missing from it is still
  // looked for in the built-in folder. No version is compared, so an outdated pack can still be
  // read.
  if (store_.installed_version(name)) {
    const fs::path file = store_.pack_dir(name) / rel;
    if (fs::is_regular_file(file, ec))
      return PackFile{file, store_.dir().filename().string() + "/" + name + "/" + rel};
  }
  const fs::path file = builtin_dir_ / name / rel;
  if (fs::is_regular_file(file, ec))
    return PackFile{file, builtin_dir_.filename().string() + "/" + name + "/" + rel};
  return std::nullopt;
}

// ---------------------------------------------------------------- downloads

std::string DesktopPacks::start(const std::string& name) {
  // Only one download runs at a time, and a second request is turned away, not queued. Whether the
  // pack exists is not known yet; that shows up later as an "error" notification.
  if (transfer_) return answer("busy");
  if (!pack_name_ok(name) || !source_) return answer("unknown");
  if (online_ && !online_()) return answer("offline");
  transfer_ = std::make_unique<Transfer>();
  transfer_->name = name;
  return answer("start");
}

void DesktopPacks::cancel() {
  if (!transfer_) return;
  log("the download of " + in_quotes(transfer_->name) + " was cancelled");
  // The name is copied because reset() destroys the string it comes from. The reset also closes
  // the open file before the store abandons the download.
  const std::string name = transfer_->name;
  transfer_.reset();
  store_.abandon(name);
}

void DesktopPacks::frame() {
  if (refresh_) step_refresh();
  if (!transfer_) return;
  if (online_ && !online_()) return fail("the connection dropped");
  // One budget covers the whole frame, so several small files can pass in a single call while a
  // large one is spread over many.
  size_t budget = settings_.bytes_per_frame;
  const uint64_t before = transfer_->done;
  Step step = Step::kMore;
  while (step == Step::kMore && budget > 0)
    step = transfer_->have_manifest ? step_file(budget) : step_manifest(budget);
  // kEnded is tested first because transfer_ is null by then. Progress is reported at most once
  // per frame, and only if bytes of pack files arrived.
  if (step != Step::kEnded && transfer_->have_manifest && transfer_->done != before)
    notify("download", {{"total_size", transfer_->total}, {"downloaded_size", transfer_->done}});
}

void DesktopPacks::step_refresh() {
  std::string error;
  // One byte above the limit is requested so that a manifest that is too big can be told from one
  // that just fits. The size test comes before the return for kData, which keeps this subtraction
  // from wrapping on a later call.
  const PackSourceFile::Status status = refresh_->file->read(
      PackManifest::kMaxBytes + 1 - refresh_->text.size(), refresh_->text, error);
  if (status == PackSourceFile::Status::kWaiting) return;
  if (status == PackSourceFile::Status::kFailed)
    log("the manifest of " + in_quotes(source_->where()) + " could not be read: " + error);
  else if (refresh_->text.size() > PackManifest::kMaxBytes)
    log("the manifest of " + in_quotes(source_->where()) + " is too big");
  else if (status == PackSourceFile::Status::kData)
    return;  // more may come
  else
    take_manifest(refresh_->text);
  refresh_.reset();
}

DesktopPacks::Step DesktopPacks::step_manifest(size_t& budget) {
  Transfer& t = *transfer_;
  std::string error;
  if (!t.file && !(t.file = source_->open(kManifestFile, error))) {
    fail("the manifest cannot be read: " + error);
    return Step::kEnded;
  }
  const size_t want = std::min(budget, PackManifest::kMaxBytes + 1 - t.manifest_text.size());
  const size_t had = t.manifest_text.size();
  switch (t.file->read(want, t.manifest_text, error)) {
    case PackSourceFile::Status::kWaiting:
      return Step::kWait;
    case PackSourceFile::Status::kFailed:
      fail("the manifest cannot be read: " + error);
      return Step::kEnded;
    case PackSourceFile::Status::kData:
      // Clamped so that a source handing over more than was asked cannot wrap the unsigned budget.
      budget -= std::min(budget, t.manifest_text.size() - had);
      if (t.manifest_text.size() > PackManifest::kMaxBytes) {
        fail("the manifest is bigger than " + std::to_string(PackManifest::kMaxBytes) + " bytes");
        return Step::kEnded;
      }
      return Step::kMore;
    case PackSourceFile::Status::kEnd:
      break;
  }
  t.file.reset();
  std::optional<PackManifest> parsed = parse_pack_manifest(t.manifest_text, error);
  if (!parsed) {
    fail(error);
    return Step::kEnded;
  }
  // Replaced before ready() is called below, since ready() compares against manifest_.
  manifest_ = std::move(parsed);
  const PackEntry* entry = manifest_->find(t.name);
  if (!entry) {
    fail("the manifest does not list it");
    return Step::kEnded;
  }
  // Copied, not referenced, because step_refresh() may replace manifest_ while this download is
  // still running.
  t.entry = *entry;
  t.total = t.entry.total_size();
  t.have_manifest = true;
  if (ready(t.name)) {  // nothing to fetch: built in, or this version is already in use
    finish(false);
    return Step::kEnded;
  }
  if (!store_.begin(t.name, error)) {
    fail(error);
    return Step::kEnded;
  }
  notify("download", {{"total_size", t.total}, {"downloaded_size", 0}});
  return Step::kMore;
}

// Expects t.index to name an existing file. On false, fail() has already destroyed the transfer,
// so the caller has to leave at once.
bool DesktopPacks::open_file() {
  Transfer& t = *transfer_;
  const PackFileEntry& f = t.entry.files[t.index];
  std::string error;
  t.file = source_->open(t.name + "/" + f.path, error);
  if (!t.file) {
    fail(f.path + " cannot be read: " + error);
    return false;
  }
  const fs::path target = store_.download_dir(t.name) / f.path;
  make_private_dirs(target.parent_path());
  // O_TRUNC discards anything left under this name, so the file holds only bytes counted from
  // file_done 0.
  t.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (t.fd < 0) {
    fail("cannot write " + in_quotes(target.string()) + ": " + std::strerror(errno));
    return false;
  }
  t.file_done = 0;
  return true;
}

bool DesktopPacks::write_piece(int fd, std::string_view piece) const {
  if (settings_.write_allowed && !settings_.write_allowed()) {
    // Set so that the caller's strerror() message reads like a full disk when the setting forbids
    // the write.
    errno = ENOSPC;
    return false;
  }
  return write_all(fd, piece);
}

DesktopPacks::Step DesktopPacks::step_file(size_t& budget) {
  Transfer& t = *transfer_;
  // Reached after the last file, or straight away for a pack that lists none.
  if (t.index == t.entry.files.size()) {
    finish(true);
    return Step::kEnded;
  }
  if (!t.file && !open_file()) return Step::kEnded;
  const PackFileEntry& f = t.entry.files[t.index];
  // If every read is filled, a 10-byte file with a budget of 4 is asked for 4, 4 and 2 bytes, and
  // then for the 1 that must meet the end.
  const uint64_t remaining = f.size - t.file_done;
  // At the declared size one byte more is asked for: an end is right, anything else is not.
  const size_t want = remaining ? static_cast<size_t>(std::min<uint64_t>(budget, remaining)) : 1;
  std::string chunk, error;
  switch (t.file->read(want, chunk, error)) {
    case PackSourceFile::Status::kWaiting:
      return Step::kWait;
    case PackSourceFile::Status::kFailed:
      fail(f.path + " cannot be read: " + error);
      return Step::kEnded;
    case PackSourceFile::Status::kData:
      // Tested before writing, so no byte beyond the declared size reaches the disk.
      if (remaining == 0) {
        fail(f.path + " is bigger than its declared " + std::to_string(f.size) + " bytes");
        return Step::kEnded;
      }
      if (!write_piece(t.fd, chunk)) {
        fail("cannot write " + f.path + ": " + std::strerror(errno));
        return Step::kEnded;
      }
      t.hash.update(chunk);
      t.file_done += chunk.size();
      t.done += chunk.size();
      budget -= std::min(budget, chunk.size());
      return Step::kMore;
    case PackSourceFile::Status::kEnd:
      break;
  }
  // The length is checked before the digest, so a file cut short is reported as such and not as a
  // hash mismatch.
  if (t.file_done < f.size) {
    fail(f.path + " ends after " + std::to_string(t.file_done) + " of its declared " +
         std::to_string(f.size) + " bytes");
    return Step::kEnded;
  }
  if (t.hash.hex_digest() != f.sha256) {
    fail(f.path + " does not have its declared SHA-256");
    return Step::kEnded;
  }
  // Flushing needs the open descriptor, so it comes before close_file(). Each file passes it
  // before the index moves on, and therefore before finish() can commit the pack.
  const bool synced = ::fsync(t.fd) == 0;
  t.close_file();
  if (!synced) {
    fail("cannot write " + f.path + " to the disk: " + std::strerror(errno));
    return Step::kEnded;
  }
  ++t.index;
  return Step::kMore;
}

void DesktopPacks::finish(bool install) {
  Transfer& t = *transfer_;
  std::string error;
  // install is false when the wanted version was already there; the commit is then skipped but
  // "complete" is still sent. A failed commit ends in "error" instead.
  if (install && !store_.commit(t.name, t.entry.version, error)) return fail(error);
  const std::string name = t.name;
  if (t.total > 0) notify("download", {{"total_size", t.total}, {"downloaded_size", t.total}});
  // The transfer is gone before "complete" is posted, so a handler that calls start() right away
  // is not answered "busy".
  transfer_.reset();
  log("the pack " + in_quotes(name) + " is installed");
  notify("complete", {{"name", name}});
}

// The reason must not be a string stored inside the Transfer, because it is read again after the
// reset. The name is copied for the same reason.
void DesktopPacks::fail(const std::string& reason) {
  const std::string name = transfer_ ? transfer_->name : "";
  log("the download of " + in_quotes(name) + " failed: " + reason);
  transfer_.reset();
  if (!name.empty()) store_.abandon(name);
  notify("error", {{"name", name}, {"reason", reason}});
}

void DesktopPacks::notify(const std::string& status, nlohmann::json extra) {
  if (!post_) return;
  nlohmann::json n{{"id", "remote_assets"}, {"status", status}};
  // The extra fields are merged last, so one named "id" or "status" would overwrite the standard
  // value. A finished pack gives {"id":"remote_assets","name":"x","status":"complete"}.
  n.update(extra);
  post_(std::move(n));
}

}  // namespace hp
