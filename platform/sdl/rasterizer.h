#pragma once
// Turns a frame's draw list (runtime/draw_list.h) into pixels with an SDL_Renderer, and owns
// every texture the runtime asked for. Both backends use it: the window with an accelerated
// renderer, headless with the software renderer on an offscreen surface.
//
// A frame is drawn in two passes. The screen layer goes into the screen image, a port-sized
// target that starts each frame opaque black (so a frame's picture never depends on what an
// earlier frame left there, which headless could not reproduce when it draws on demand). The
// window picture then starts opaque black, shows the screen image centred at its own size when
// the frame asks for it, and gets the window layer on top. Each layer starts with blending on,
// no blur, and its own target.
//
// The blur of the push transition: SDL_Renderer has no shaders, so a blurred source is made
// from horizontally offset copies. Each pass averages the picture with a copy of itself shifted
// sideways; shifts of 1, 2, 4, ... texels give a box average of twice the width each pass, and
// a last, shorter shift makes up the rest, so the blur is a smooth horizontal smear as wide as
// a box of 2 * radius + 1 texels (radius = blur_lvl * texel step). Copies rather than SDL's
// scaler, because the software scaler samples instead of averaging when it shrinks.
// "pixel_size" is the texel step in normalised texture coordinates (1/width is one texel), as a
// shader takes it; a step of 1 or more is taken as texels.
//
// SDL's software renderer maps the texture of a large triangle that is not half of an upright
// rectangle wrongly (seams and pieces of the wrong picture: a big turned picture), and fills
// such triangles slowly; they are cut into small ones before they go to it.
//
// SDL's software renderer stretches a picture drawn upright at another size than its own into
// a temporary picture on every draw (textures scale smoothly), which was the larger part of a
// frame. Once a picture has been drawn at one size in two frames running (or twice in a frame),
// a copy at that size is made with SDL's own stretch and drawn pixel for pixel instead, which
// gives exactly the pixels SDL's stretch gives. Copies go when their picture is freed or when
// they have not been drawn for a second, and all of them together stay within a budget. The
// rectangles SDL copies are found as SDL finds them (rect_copies.h). A fully opaque picture
// drawn untinted (a background) is copied without blending, which gives the same pixels
// without working out a blend for each of them, and its stretched copy is kept in the targets'
// own pixel format, so that drawing it is a plain copy of memory.
//
// Two quirks of SDL's software renderer are worked around: it draws an untextured rectangle
// with blending on whatever the blend mode says (so draws with blending off go through a white
// texture), and it leaves a texture's colour modulation set after drawing it as a rectangle
// (so every copy sets it back).
#include <SDL2/SDL.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/rect_copies.h"
#include "runtime/draw_list.h"
#include "runtime/platform.h"

namespace hp {

class Rasterizer {
 public:
  // Which commands of a frame to run: all of them, only those inside offscreen target
  // sections (Target ... Target back), or only those outside them. Headless draws the target
  // sections when a frame is shown (targets must keep their contents) and the rest on demand.
  enum class Part { All, TargetsOnly, OwnOnly };

  explicit Rasterizer(SDL_Renderer* renderer);
  ~Rasterizer();
  Rasterizer(const Rasterizer&) = delete;
  Rasterizer& operator=(const Rasterizer&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

  std::optional<LoadedTexture> load_image(const std::filesystem::path& file);
  TextureId create_texture(int w, int h, std::span<const uint8_t> rgba);
  TextureId create_target(int w, int h);
  void free(TextureId t);
  // 0 x 0 for an unknown texture; kScreenTexture is the screen image.
  void texture_size(TextureId t, int& w, int& h) const;
  size_t texture_count() const { return textures_.size(); }
  // How many scratch pictures (the blur's) are kept.
  size_t scratch_count() const { return scratch_.size(); }
  // How many stretched copies are kept, and their bytes.
  size_t scaled_copy_count() const;
  size_t scaled_copy_bytes() const { return scaled_bytes_; }
  // The bytes the stretched copies may take together.
  static constexpr size_t kScaledBudget = 24u << 20;
  // Frames a stretched copy is kept without being drawn.
  static constexpr uint64_t kScaledKeepFrames = 30;

  // The screen layer into the screen image, then the window picture into `output` (a target
  // texture of the window's size, or nullptr for the renderer's own output).
  void draw(const FrameDraw& frame, SDL_Texture* output, Part part = Part::All);
  void draw_screen(const FrameDraw& frame, Part part = Part::All);
  void draw_window(const FrameDraw& frame, SDL_Texture* output, Part part = Part::All);

  // A new port-sized target holding the screen image drawn last; kNoTexture before any.
  TextureId capture_screen();
  bool has_screen() const { return screen_ != nullptr; }

  // Reads `from` (a target texture, or nullptr for the renderer's output) into a new opaque
  // RGB surface the caller frees; nullptr with a reason on error.
  SDL_Surface* read_back(SDL_Texture* from, std::string& error);
  // Writes `from` as PNG (through a temporary file, so a reader never sees half a picture).
  bool save_png(SDL_Texture* from, const std::filesystem::path& file, std::string& error);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool target = false;
    bool opaque = false;  // every pixel fully opaque (a background)
  };
  struct LayerState {
    SDL_Texture* own = nullptr;     // the layer's own target (nullptr: the renderer's output)
    SDL_Texture* target = nullptr;  // where draws go now
    bool target_ok = true;          // false after switching to an unknown target
    bool in_section = false;        // inside an offscreen target section
    bool blend = true;
    float blur_lvl = 0, pixel_size = 0;
  };
  struct ScaleKey {
    TextureId texture = kNoTexture;
    int src_x = 0, src_y = 0, src_w = 0, src_h = 0, w = 0, h = 0;
    bool plain = false;  // drawn opaque and untinted: kept in the targets' own format
    friend bool operator==(const ScaleKey&, const ScaleKey&) = default;
  };
  struct ScaleKeyHash {
    size_t operator()(const ScaleKey& k) const;
  };
  struct ScaledCopy {
    SDL_Texture* texture = nullptr;  // null until the size has been asked for twice
    uint64_t last_frame = 0;
  };
  struct Scratch {
    int slot = 0, w = 0, h = 0;
    SDL_Texture* texture = nullptr;
  };

  TextureId insert(SDL_Texture* texture, int w, int h, bool target, bool opaque = false);
  SDL_Texture* make_target(int w, int h);
  void ensure_screen(int w, int h);
  void bind(SDL_Texture* target);
  static bool starts_opaque(const DrawLayer& layer);
  void run_layer(const DrawLayer& layer, SDL_Texture* own, Part part);
  void run_command(const DrawLayer& layer, const DrawCmd& cmd, LayerState& st, Part part);
  void switch_target(const DrawCmd& cmd, LayerState& st);
  void draw_triangles(const DrawLayer& layer, const DrawCmd& cmd, const LayerState& st);
  void geometry(SDL_Texture* tex, const Vertex* v, size_t count);
  // Draws triangles of the static texture `id`, its stretched rectangle copies from copies at
  // their size; back on `target` when it returns.
  void draw_with_scaled_copies(TextureId id, const Entry& entry, const Vertex* v, size_t count,
                               SDL_BlendMode mode, SDL_Texture* target);
  // The copy of `tex` at the copy's size, made now if it is due; null: let SDL stretch it.
  SDL_Texture* scaled_copy(TextureId id, SDL_Texture* tex, int tw, int th, const RectCopy& c,
                           bool plain);
  SDL_Texture* make_scaled_copy(SDL_Texture* tex, const RectCopy& c, bool plain);
  static bool inside(const RectCopy& c, int tw, int th);
  static size_t copy_bytes(const ScaleKey& k);
  template <class Pred>
  void drop_scaled_copies_if(Pred drop);
  void forget_scaled_copies(TextureId id);
  void age_scaled_copies();
  // The triangles as the software renderer can draw them: large turned ones cut into small
  // ones (in `split_`), or nothing when none needs it.
  const std::vector<Vertex>* split_large_triangles(const Vertex* v, size_t count);
  void clear(Rgba color);
  // The texture to sample for a draw source, or nullptr when it does not exist.
  SDL_Texture* source(TextureId t, int& w, int& h);
  SDL_Texture* snapshot(SDL_Texture* src, int w, int h);
  SDL_Texture* blurred(SDL_Texture* src, int w, int h, float radius);
  void average_shifted(SDL_Texture* from, SDL_Texture* to, int w, int h, int shift);
  SDL_Texture* white();
  SDL_Texture* scratch(int slot, int w, int h);
  // Frees the scratch targets once a frame has not needed them (the push is over): they are
  // three window-sized pictures.
  void release_unused_scratch();
  void copy(SDL_Texture* src, SDL_Texture* dst, const SDL_Rect* dst_rect);

  SDL_Renderer* renderer_;
  bool software_ = false;
  std::vector<Vertex> split_;
  std::vector<RectCopy> copies_;
  std::unordered_map<ScaleKey, ScaledCopy, ScaleKeyHash> scaled_;
  size_t scaled_bytes_ = 0;
  uint64_t frame_ = 0;  // frames drawn, for the copies' ages
  std::unordered_map<TextureId, Entry> textures_;
  TextureId next_id_ = 1;
  SDL_Texture* screen_ = nullptr;
  SDL_Texture* white_ = nullptr;
  int screen_w_ = 0, screen_h_ = 0;
  std::vector<Scratch> scratch_;
  bool scratch_used_ = false;  // by the frame being drawn
};

}  // namespace hp
