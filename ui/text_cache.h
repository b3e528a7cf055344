#pragma once
// Text pictures made once and drawn many times: each distinct text is rendered at one base size
// in the interface style and kept, so that a text drawn every frame at any scale (the parental
// question) is laid out only once. The owner (an entity) holds the cache and calls release()
// in its destroy handler; whatever is left is freed with the game's images anyway.
//
// The cache is small: when it holds kLimit texts and another is asked for, it lets all of them
// go and starts again.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "runtime/image.h"

namespace hp {

class Game;

class TextCache {
 public:
  static constexpr double kBaseSize = 48;  // pixels
  static constexpr int kBaseStyle = 6;     // ordinary interface text
  static constexpr size_t kLimit = 32;

  TextCache() = default;
  // A cache of texts at another size and style (the age gate's years).
  TextCache(double size, int style) : size_(size), style_(style) {}

  // The picture of `text` at the cache's size (the base size unless given), made on first use;
  // kNoImage when there is no text renderer or it cannot draw the text (that is not kept, so it is
  // tried again).
  ImageId image(Game& game, const std::string& text);
  // Releases every picture held.
  void release(Game& game);
  size_t size() const { return images_.size(); }

 private:
  std::unordered_map<std::string, ImageId> images_;
  double size_ = kBaseSize;
  int style_ = kBaseStyle;
};

}  // namespace hp
