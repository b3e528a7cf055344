#pragma once
// Pictures: built-in sprites (one or more frames, an origin, a collision mask) and images made
// at run time (loaded files, captures, offscreen targets, text images). An image id stays
// unique for the run; a released image's id resolves to nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/draw_list.h"

namespace hp {

class Platform;

using ImageId = int32_t;
inline constexpr ImageId kNoImage = -1;

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool overlaps(const Rect& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};

struct ImageFrame {
  TextureId texture = kNoTexture;
  int x = 0, y = 0;  // where the frame lies in its texture (frames of a strip share one)
  int tex_w = 0, tex_h = 0;
  // The frame's size in texture pixels when it differs from its size in units (a finer or
  // coarser picture); 0 for one pixel a unit.
  int w = 0, h = 0;
  // width * height flags, row by row: whether each pixel is opaque at all (alpha above 0), for
  // exact masks; empty when unknown. One bit a pixel keeps large pictures cheap.
  std::vector<bool> alpha;
};

struct Image {
  std::string name;
  // The size of one frame in room units, the size the game places and draws it at. A picture
  // may hold more pixels than that (`density` texture pixels a unit: interface art built for
  // a phone's sharp screen, text set at the display's scale); origin, box and masks are in
  // units all the same, and only the drawing reads the finer pixels.
  int width = 0, height = 0;
  double density = 1;
  double xorigin = 0, yorigin = 0;
  std::vector<ImageFrame> frames;  // x, y, tex_w, tex_h in texture pixels; alpha in units
  // The collision box in units (the opaque part, or the whole picture when unknown).
  int bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
  bool owns_texture = true;
  bool builtin = false;  // built-in sprites are never released
};

inline constexpr const char* kPlaceholderSprite = "spr_gear";
inline constexpr int kMaxSpriteFrames = 256;
inline constexpr double kMaxSpriteDensity = 16;

// How a built-in sprite's picture is cut: "sprites/NAME.json" holds
// {"frames": n, "xorigin": x, "yorigin": y, "density": d}, every member optional.
struct SpriteStrip {
  int frames = 1;
  double xorigin = 0, yorigin = 0;
  double density = 1;
};
// Reads that description for a picture of `picture_w` x `picture_h` pixels: frames a whole
// number from 1 to kMaxSpriteFrames and no more than the picture is wide, origins numbers near
// the frame, density a number above 0 up to kMaxSpriteDensity. nullopt with the problem
// otherwise.
std::optional<SpriteStrip> read_sprite_strip(const std::string& text, int picture_w,
                                             int picture_h, std::string& problem);

class ImageStore {
 public:
  using Logger = std::function<void(const std::string&)>;
  explicit ImageStore(Platform* platform) : platform_(platform) {}
  ~ImageStore();
  void set_data_dir(std::filesystem::path dir) { data_dir_ = std::move(dir); }
  const std::filesystem::path& data_dir() const { return data_dir_; }

  // Where problems with the game's pictures are reported.
  void set_log(Logger log) { log_ = std::move(log); }

  // A built-in sprite by name, from "sprites/NAME.png" in the data (with "sprites/NAME.json"
  // describing a horizontal strip and its density of pixels a room unit, see SpriteStrip);
  // loaded on first use. A picture that is missing or damaged, or whose description is, is
  // reported once through the log and the placeholder kPlaceholderSprite stands in; kNoImage
  // only when that one fails too.
  ImageId sprite(const std::string& name);
  // Loads a picture file of the data (one frame, origin at its top-left; a file NAME.json
  // beside NAME.png may give its "density"). kNoImage on failure.
  ImageId load_file(const std::string& rel_path);
  // Loads a picture file by its own path (absolute, or relative to the working directory), for
  // content the game reads from outside its data. kNoImage on failure.
  ImageId load_path(const std::filesystem::path& file);
  // Wraps a backend texture (a capture or a target) as an image.
  ImageId adopt(TextureId texture, const std::string& name);
  // A picture of w x h pixels; with a density above 1 it is w / density units wide.
  ImageId from_pixels(int w, int h, std::span<const uint8_t> rgba, const std::string& name,
                      double density = 1);
  ImageId create_target(int w, int h, const std::string& name);

  bool exists(ImageId id) const { return images_.count(id) > 0; }
  const Image* get(ImageId id) const;
  Image* get_mut(ImageId id);
  void set_origin(ImageId id, double x, double y);
  int frame_count(ImageId id) const;
  // Releases a run-time image; built-in sprites and unknown ids are left alone.
  void release(ImageId id);
  // Frees a built-in sprite that will not be needed for a long while (the logo after start-up);
  // asking for it by name later loads it again.
  void unload_sprite(ImageId id);
  size_t size() const { return images_.size(); }

 private:
  ImageId insert(Image img);
  ImageId load_sprite(const std::string& name, std::string& problem);
  ImageId load_picture(const std::filesystem::path& file, const std::string& name);
  Platform* platform_;
  std::filesystem::path data_dir_;
  std::unordered_map<ImageId, Image> images_;
  std::unordered_map<std::string, ImageId> sprites_;
  ImageId next_id_ = 1;
  Logger log_;
};

}  // namespace hp
