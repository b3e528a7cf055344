#pragma once
// The desktop remote configuration: a JSON object whose members are the remote values, read
// from the product setting "remote_config_source", which is either a file path (a relative
// path is resolved against the game's data directory and may not leave it with "..") or an
// http(s) address.
//
// Values. start() reads the defaults text "key;value;key;value..." and answers from then on.
// The members of the last good fetch stand over the defaults of the same name; keys a fetch
// lacks keep their defaults. A string member reads as its string, any other member as its
// JSON text, so ["a","b"] and "[\"a\",\"b\"]" both read as the text ["a","b"].
//
// Fetching. A file source is read inside start() and its notification posted there, so the
// game sees it at the start of the next frame, whatever the machine's speed. An http(s)
// source is fetched on a worker thread (connect timeout 5 s, 15 s in all); only a 2xx answer
// whose body is a JSON object counts. Any other scheme is refused. Every fetch ends with one
// notification {"id":"remote_config","fetch":1} on success or "fetch":0 on failure, in which
// case the current values stay and last_error() says why.
//
// Cache. A good fetch is written atomically to "remote_config_cache.json" in the private
// storage area; the next run's start() hands those values back until its own fetch succeeds.
// A damaged cache is ignored (the defaults stand).
//
// Threads. get_string() and last_error() may be called from any thread. The destructor
// abandons a transfer in progress and joins the worker; an abandoned fetch posts nothing,
// since the game it would tell is going away. The desktop service has one way of fetching,
// so start()'s number is accepted and otherwise unused.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "runtime/storage.h"
#include "core/remote_config_service.h"

namespace hp {

class DesktopRemoteConfig : public RemoteConfigService {
 public:
  using Values = std::map<std::string, std::string>;
  using Post = std::function<void(nlohmann::json)>;

  static constexpr const char* kCacheFile = "remote_config_cache.json";

  // `storage` may be null (nothing is cached then); `post` must be callable from any thread.
  DesktopRemoteConfig(Storage* storage, std::string source, std::filesystem::path data_dir,
                      Post post);
  ~DesktopRemoteConfig() override;
  DesktopRemoteConfig(const DesktopRemoteConfig&) = delete;
  DesktopRemoteConfig& operator=(const DesktopRemoteConfig&) = delete;

  void start(const std::string& defaults, double mode) override;
  std::string get_string(const std::string& key) const override;
  // Why the last fetch failed, or why its good values could not be cached; empty otherwise.
  std::string last_error() const override;

  // "key;value;key;value..." as a map; an empty key is skipped, a key without a value reads
  // as "", a repeated key keeps its last value.
  static Values parse_defaults(const std::string& text);
  // The values of a remote document; nullopt unless it is a JSON object.
  static std::optional<Values> parse_document(const std::string& text);

 private:
  void fetch_file(const std::filesystem::path& file);
  void fetch_http();
  void load_cache();
  // Takes a fetched document's text: on success the values are replaced and cached.
  bool accept(const std::string& text, const std::string& where);
  void fail(const std::string& error);
  void stop_worker();
  void notify(int fetch) const;

  Storage* storage_;
  std::string source_;
  std::filesystem::path data_dir_;
  Post post_;

  mutable std::mutex mutex_;
  Values defaults_;
  Values fetched_;
  std::string error_;

  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace hp
