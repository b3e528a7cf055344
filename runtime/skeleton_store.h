#pragma once
// The skeletal sprites of the game's data, found by name: NAME is data/sprites/NAME.json with its
// atlas beside it. Each is loaded once and shared by every entity that shows it; a name that
// cannot be loaded is remembered with its message, so a missing sprite costs one log line, not
// one per frame.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/skeleton_instance.h"

namespace hp {

class SkeletonStore {
 public:
  using Logger = std::function<void(const std::string&)>;
  SkeletonStore(ImageStore& images, Logger log) : images_(images), log_(std::move(log)) {}

  // A fresh instance (no animation set) of the sprite NAME, or nothing when it cannot be loaded.
  std::optional<SkeletonInstance> instance(const std::string& name);
  // The message of the last failed load of NAME ("" when it loaded or was never asked for).
  std::string error(const std::string& name) const;

 private:
  struct Entry {
    std::optional<SkeletonInstance> prototype;
    std::string error;
  };
  ImageStore& images_;
  Logger log_;
  std::map<std::string, Entry> entries_;
};

}  // namespace hp
