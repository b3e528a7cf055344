#pragma once
// The window's size and full-screen state from one run to the next, in "window.json" of the
// private storage area (a file of its own: setting.json keeps the game's keys only):
//
//   {"width": 1280, "height": 720, "fullscreen": false}
//
// A missing or damaged file, or a size no window can have, gives nothing, and the window opens
// at its default size.
#include <optional>

#include "platform/sdl/sdl_platform.h"
#include "runtime/storage.h"

namespace hp {

std::optional<WindowPlace> load_window_place(const Storage& storage);
bool save_window_place(Storage& storage, const WindowPlace& place);

}  // namespace hp
