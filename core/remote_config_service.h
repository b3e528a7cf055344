#pragma once
// Remote configuration as the game uses it: started with a defaults text ("key;value", several
// pairs separated by ";" in turn: "enable_metrica;[]") and a number, then read by key at any
// time (the defaults until a fetch completes, or the values an earlier run fetched). When a
// fetch ends, the service posts the notification {"id":"remote_config","fetch":N} through the
// world's queue: N is 0 when nothing was fetched.
#include <string>

namespace hp {

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual void start(const std::string& defaults, double mode) = 0;
  // The current text value of a key; empty when the key is unknown.
  virtual std::string get_string(const std::string& key) const = 0;
  // Why the last fetch answered nothing, for the debug output; empty when it is not known.
  virtual std::string last_error() const { return ""; }
};

}  // namespace hp
