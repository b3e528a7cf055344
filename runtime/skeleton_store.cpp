/*
 * Loads each sprite on its first request and answers later requests from a map that keeps failures
 * as well as successes.
 */
#include "runtime/skeleton_store.h"

namespace hp {

std::optional<SkeletonInstance> SkeletonStore::instance(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    Entry entry;
    // Separators and ".." are refused because the name becomes part of a file path; the refusal is
    // cached like a failed load.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
      entry.error = "\"" + name + "\" is not a sprite name";
    } else {
      entry.prototype = SkeletonInstance::load(images_, "sprites/" + name + ".json", entry.error);
    }
    if (!entry.prototype && log_) log_("skeleton " + name + ": " + entry.error);
    it = entries_.emplace(name, std::move(entry)).first;
  }
  return it->second.prototype;
}

std::string SkeletonStore::error(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? std::string() : it->second.error;
}

}  // namespace hp
