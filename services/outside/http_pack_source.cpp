/*
 * Downloads each file of a pack source on a worker thread of its own, while the frame loop takes
 * the bytes from a buffer without waiting for the network. open() prepares the shared state and
 * HttpPackFile starts run() on it; libcurl's callbacks fill `pending` and read() empties it, both
 * under the mutex. Files other than the manifest are also kept on disk with a validator, so that a
 * later try can ask for the rest, while the manifest is cached once it is whole. Closing a file
 * only tells its worker to stop; a later open() or the source's destructor joins it.
 */
#include "services/outside/http_pack_source.h"

#include "services/outside/curl_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/storage.h"
#include "services/outside/pack_store.h"

namespace hp {
namespace fs = std::filesystem;

namespace {

constexpr const char* kManifest = "manifest.json";
constexpr size_t kMaxManifestBytes = 1024 * 1024;

std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// `name` must be given in lower case, as only the line's letters are lowered: "ETag:" matches
// "etag:".
bool starts_with_name(std::string_view line, std::string_view name) {
  if (line.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

std::string header_value(std::string_view line, size_t name_size) {
  // The quotes of an etag stay, since If-Range has to send the validator back just as it came.
  std::string_view v = line.substr(name_size);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.remove_suffix(1);
  return std::string(v);
}

bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

// One transfer. The worker fills `pending`; the frame thread empties it.
struct HttpPackSource::Shared {
  // Held for each change of `pending`, `done`, `failed` and `error`. Only the worker sets
  // `failed`, so the worker may read it without the lock.
  std::mutex m;
  std::string pending;
  bool done = false, failed = false;
  std::string error;
  std::atomic<bool> stop{false};
  // Set as the worker's last act, so that reap() can join it without a noticeable wait.
  std::atomic<bool> finished{false};

  // The worker's own.
  CURL* curl = nullptr;
  std::string url, rel;
  HttpPackSourceSettings settings;
  fs::path cache_dir, partial, validator_file;
  bool keeps_partial = false;  // every file but the manifest resumes
  std::string etag, last_modified;
  bool asked_range = false;
  uint64_t had = 0;  // bytes kept from an earlier try
  bool body_begun = false;
  int partial_fd = -1;
  size_t received = 0;  // bytes of this answer
  std::chrono::steady_clock::time_point last_byte = std::chrono::steady_clock::now();
  bool stalled = false;
  std::string manifest;  // the manifest's bytes, for the cache

  bool fail_with(const std::string& why) {
    std::lock_guard lock(m);
    // The first reason stands: when a callback has said what went wrong, the general libcurl error
    // that follows in run() does not replace it.
    if (!failed) error = why;
    failed = true;
    return false;
  }
};

namespace {

using Shared = HttpPackSource::Shared;

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<Shared*>(user);
  const size_t n = size * count;
  // Headers count as a sign of life too, so the stall clock starts again with each of them.
  s->last_byte = std::chrono::steady_clock::now();
  const std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {  // a new answer (after a redirect): its own validators
    s->etag.clear();
    s->last_modified.clear();
  } else if (starts_with_name(line, "etag:")) {
    s->etag = header_value(line, 5);
  } else if (starts_with_name(line, "last-modified:")) {
    s->last_modified = header_value(line, 14);
  }
  return n;
}

// The first bytes of the answer decide whether the bytes kept from before still count.
bool begin_body(Shared& s) {
  s.body_begun = true;
  long status = 0;
  hp::curl().easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &status);
  // With 300 of 1000 bytes kept, a 206 brings the other 700 and the kept ones still count. A 200
  // brings all 1000, and the old part is thrown away by O_TRUNC below.
  const bool resumed = s.asked_range && status == 206;
  if (status != 200 && !resumed) return s.fail_with("the server answered " + std::to_string(status));
  std::string kept;
  if (resumed) {
    std::optional<std::string> bytes = read_file(s.partial);
    // The range asked for began at `had`, so a part of another size would leave a gap or an
    // overlap.
    if (!bytes || bytes->size() != s.had) return s.fail_with("the kept part of the file is gone");
    kept = std::move(*bytes);
  }
  if (s.keeps_partial) {
    make_private_dirs(s.partial.parent_path());
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (resumed ? O_APPEND : O_TRUNC);
    s.partial_fd = ::open(s.partial.c_str(), flags, 0600);
    if (s.partial_fd < 0)
      return s.fail_with("cannot keep the download: " + std::string(std::strerror(errno)));
    // Without a validator a later try could not tell a changed file, so it starts afresh.
    const std::string validator = !s.etag.empty() ? s.etag : s.last_modified;
    if (validator.empty()) {
      remove_quietly(s.validator_file);
    } else {
      std::ofstream v(s.validator_file, std::ios::trunc);
      v << validator;
    }
  }
  std::lock_guard lock(s.m);
  // The kept bytes go in ahead of the new ones, so the reader sees the file from its first byte
  // and can hash all of it.
  s.pending = std::move(kept);
  return true;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<Shared*>(user);
  const size_t n = size * count;
  // begin_body() must run before the piece is stored, since it opens the partial file and puts the
  // kept bytes in front. Returning 0 for a piece makes libcurl end the transfer.
  if (!s->body_begun && !begin_body(*s)) return 0;
  if (s->failed) return 0;
  // Written as it arrives, so that whatever came before a dropped connection is there for the next
  // try.
  if (s->partial_fd >= 0 && !write_all(s->partial_fd, data, n)) {
    s->fail_with("cannot keep the download: " + std::string(std::strerror(errno)));
    return 0;
  }
  s->received += n;
  s->last_byte = std::chrono::steady_clock::now();
  if (s->rel == kManifest) {
    if (s->manifest.size() + n > kMaxManifestBytes) {
      s->fail_with("the manifest is bigger than " + std::to_string(kMaxManifestBytes) + " bytes");
      return 0;
    }
    s->manifest.append(data, n);
  }
  std::lock_guard lock(s->m);
  // What counts is the bytes the reader has not taken yet, kept ones included. The failure is set
  // by hand because fail_with() would lock `m` a second time, which a std::mutex does not allow.
  if (s->pending.size() + n > s->settings.max_buffered_bytes) {
    s->failed = true;
    s->error = "more bytes came than any pack file holds";
    return 0;
  }
  s->pending.append(data, n);
  return n;
}

// Called at least once a second, also while nothing comes: the stop and the stall are seen here.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<Shared*>(user);
  if (s->stop.load()) return 1;
  // The clock starts when the Shared is made, so silence before the first header counts as well.
  const auto quiet = std::chrono::steady_clock::now() - s->last_byte;
  if (quiet >= std::chrono::seconds(s->settings.stall_seconds)) {
    s->stalled = true;
    return 1;
  }
  return 0;
}

std::string describe(CURLcode code, const Shared& s, const char* detail) {
  // Asked first, because a stall ends the transfer through on_progress() and libcurl's code would
  // only say that a callback aborted it.
  if (s.stalled) return "nothing arrived for " + std::to_string(s.settings.stall_seconds) + " s";
  // run() sets a time limit for connecting and none for the whole transfer, so a timeout means
  // that the server was not reached.
  if (code == CURLE_OPERATION_TIMEDOUT) return "the server could not be reached in time";
  if (code == CURLE_PARTIAL_FILE) return "the connection dropped in the middle of the file";
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    hp::curl().easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &status);
    return "the server answered " + std::to_string(status);
  }
  return detail[0] ? std::string(detail) : std::string(hp::curl().easy_strerror(code));
}

// The worker: one GET, asking only for the rest of a file when part of it is kept.
void run(std::shared_ptr<Shared> s) {
  // `s` is held by value, so the state lives on while the worker winds down after its HttpPackFile
  // is gone. Each way out sets `finished`, or reap(false) would never collect the thread.
  std::string unavailable;
  if (!curl_api(unavailable)) {
    s->fail_with(unavailable);
    s->finished = true;
    return;
  }
  CURL* curl = hp::curl().easy_init();
  if (!curl) {
    s->fail_with("libcurl cannot start a transfer");
    s->finished = true;
    return;
  }
  s->curl = curl;
  char detail[CURL_ERROR_SIZE] = {0};
  hp::curl().easy_setopt(curl, CURLOPT_URL, s->url.c_str());
  hp::curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  hp::curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  hp::curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  hp::curl().easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  hp::curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An answer of 400 or above then fails the transfer, and its error page does not reach on_body()
  // as if it were file content.
  hp::curl().easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  hp::curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s->settings.connect_timeout_seconds);
  hp::curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  hp::curl().easy_setopt(curl, CURLOPT_HEADERDATA, s.get());
  hp::curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  hp::curl().easy_setopt(curl, CURLOPT_WRITEDATA, s.get());
  hp::curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  hp::curl().easy_setopt(curl, CURLOPT_XFERINFODATA, s.get());
  hp::curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  hp::curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  struct curl_slist* headers = nullptr;
  if (s->keeps_partial) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(s->partial, ec);
    const std::optional<std::string> validator = read_file(s->validator_file);
    // A resume needs both some bytes and the validator they came with; otherwise the request is a
    // plain one and begin_body() truncates what was kept.
    if (!ec && size > 0 && validator && !validator->empty()) {
      s->had = size;
      s->asked_range = true;
      // With 300 bytes on disk this asks for "300-", that is, from byte 300 to the end. If-Range
      // makes the server send the whole file instead when the validator no longer matches.
      const std::string range = std::to_string(size) + "-";
      hp::curl().easy_setopt(curl, CURLOPT_RANGE, range.c_str());
      headers = hp::curl().slist_append(headers, ("If-Range: " + *validator).c_str());
      hp::curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
  }
  const CURLcode code = hp::curl().easy_perform(curl);
  if (s->partial_fd >= 0) ::close(s->partial_fd);
  if (code == CURLE_OK && !s->body_begun) begin_body(*s);  // an empty file
  if (code == CURLE_OK && !s->failed) {
    // Whole: what is kept is no longer needed; the reader checks the hash over every byte.
    remove_quietly(s->partial);
    remove_quietly(s->validator_file);
    if (s->rel == kManifest) {
      Storage cache(s->cache_dir);
      std::string ignored;
      if (cache.open(ignored)) cache.write_atomic(kManifest, s->manifest);
    }
    // Set after the cache is written, so a reader that sees kEnd for the manifest comes after the
    // attempt to cache it.
    std::lock_guard lock(s->m);
    s->done = true;
  } else if (!s->stop || s->stalled) {
    // Reached also after a callback's own failure, whose more exact reason fail_with() keeps.
    s->fail_with(describe(code, *s, detail));
  } else {
    s->fail_with("stopped");
  }
  // libcurl does not copy the header list, so it may be freed only once the transfer is over. A
  // null list is fine here.
  hp::curl().slist_free_all(headers);
  hp::curl().easy_cleanup(curl);
  s->finished = true;
}

}  // namespace

// A file of the source as the frame loop reads it.
class HttpPackFile : public PackSourceFile {
 public:
  HttpPackFile(HttpPackSource& source, std::shared_ptr<HttpPackSource::Shared> shared)
      : source_(source), shared_(std::move(shared)), worker_(run, shared_) {}
  ~HttpPackFile() override {
    // The worker is handed over and not joined, so closing a file does not hold up the frame. The
    // source must outlive its files, because retire() is called on it here.
    shared_->stop = true;
    source_.retire(std::move(worker_), shared_);
  }

  Status read(size_t max, std::string& out, std::string& error) override {
    std::lock_guard lock(shared_->m);
    // Buffered bytes go out before any failure or end is reported, so what arrived ahead of a
    // break still reaches the reader.
    if (!shared_->pending.empty() && max > 0) {
      const size_t n = std::min(max, shared_->pending.size());
      out.append(shared_->pending, 0, n);
      shared_->pending.erase(0, n);
      return Status::kData;
    }
    if (shared_->failed) {
      error = shared_->error;
      return Status::kFailed;
    }
    return shared_->done ? Status::kEnd : Status::kWaiting;
  }

 private:
  HttpPackSource& source_;
  std::shared_ptr<HttpPackSource::Shared> shared_;
  // Declared after shared_, as members are initialized in this order and the thread starts with a
  // copy of that pointer.
  std::thread worker_;
};

HttpPackSource::HttpPackSource(std::string base, fs::path cache_dir,
                               HttpPackSourceSettings settings)
    : base_(std::move(base)), cache_dir_(std::move(cache_dir)), settings_(settings) {}

HttpPackSource::~HttpPackSource() {
  // Waits for each retired worker; the file that retired it has already set its stop flag, so
  // on_progress() ends the transfer.
  reap(true);
}

bool HttpPackSource::speaks(const std::string& where) {
  return where.rfind("http://", 0) == 0 || where.rfind("https://", 0) == 0;
}

std::unique_ptr<PackSourceFile> HttpPackSource::open(const std::string& rel, std::string& error) {
  // Threads of files closed earlier are collected here, without waiting for those still winding
  // down.
  reap(false);
  // The same text also names a path below the cache folder, so the refusal holds for both. Two
  // dots are refused anywhere, even in a name like "a..b".
  if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos) {
    error = "\"" + rel + "\" is no path inside the source";
    return nullptr;
  }
  auto s = std::make_shared<Shared>();
  s->rel = rel;
  // A base with a final slash and one without it give the same address.
  s->url = base_ + (base_.ends_with('/') ? "" : "/") + rel;
  s->settings = settings_;
  s->cache_dir = cache_dir_;
  s->keeps_partial = rel != kManifest;
  s->partial = cache_dir_ / "partial" / rel;
  // Lies beside the partial file under its full name, so "a.ogg" and "a.txt" have separate
  // validators.
  s->validator_file = cache_dir_ / "partial" / (rel + ".validator");
  return std::make_unique<HttpPackFile>(*this, std::move(s));
}

std::optional<std::string> HttpPackSource::cached(const std::string& rel) const {
  if (rel != kManifest) return std::nullopt;
  return Storage(cache_dir_).read(kManifest);
}

void HttpPackSource::retire(std::thread worker, std::shared_ptr<Shared> shared) {
  std::lock_guard lock(retired_mutex_);
  retired_.emplace_back(std::move(worker), std::move(shared));
}

void HttpPackSource::reap(bool wait) {
  std::lock_guard lock(retired_mutex_);
  for (auto it = retired_.begin(); it != retired_.end();) {
    if (wait || it->second->finished) {
      // The worker sets `finished` just before it returns, so without `wait` this join is short.
      if (it->first.joinable()) it->first.join();
      it = retired_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hp
