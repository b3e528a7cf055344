/*
 * Keeps the window's place as a small JSON text and doubts all it reads back: loading gives a
 * place with both sides in range, or nothing.
 */
#include "app/window_memory.h"

#include <nlohmann/json.hpp>

namespace hp {
namespace {

constexpr const char* kFile = "window.json";
// From the window's smallest size up to far beyond any screen.
constexpr int kMinW = 320, kMinH = 180, kMaxSide = 16384;

std::optional<int> side(const nlohmann::json& doc, const char* key, int least) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
  // Compared at 64 bits before narrowing: 4294968576 would otherwise shrink to a plausible 1280.
  const int64_t v = it->get<int64_t>();
  if (v < least || v > kMaxSide) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

std::optional<WindowPlace> load_window_place(const Storage& storage) {
  const std::optional<std::string> text = storage.read(kFile);
  if (!text) return std::nullopt;
  // The false turns exceptions off; broken text gives a discarded value, which is not an object.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  const std::optional<int> w = side(doc, "width", kMinW), h = side(doc, "height", kMinH);
  if (!w || !h) return std::nullopt;
  WindowPlace place;
  place.width = *w;
  place.height = *h;
  const auto full = doc.find("fullscreen");
  // A missing or mistyped flag only means windowed; the size still counts.
  place.fullscreen = full != doc.end() && full->is_boolean() && full->get<bool>();
  return place;
}

bool save_window_place(Storage& storage, const WindowPlace& place) {
  const nlohmann::json doc = {
      {"width", place.width}, {"height", place.height}, {"fullscreen", place.fullscreen}};
  return storage.write_atomic(kFile, doc.dump() + "\n");
}

}  // namespace hp
