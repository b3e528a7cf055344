/*
 * Plays a frame's draw lists through an SDL renderer. The screen layer goes into an off-screen
 * texture, which is centred on the output before the window layer is drawn over it; commands in
 * either layer may switch to other target textures for a while. Pictures and targets are owned
 * here and known to callers by id. SDL keeps one current target per renderer and blend and tint
 * settings per texture, so helpers that change them either restore them or leave it to the next
 * user to set its own. Scaled copies and scratch textures live across frames and are dropped when
 * they go unused.
 */
#include "platform/sdl/rasterizer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runtime/memory.h"

namespace hp {
namespace {

// The draw list's vertices go to SDL_RenderGeometryRaw as they are, without a copy.
static_assert(sizeof(Rgba) == sizeof(SDL_Color));
// SDL gets one pointer to x and one to u and reads the second float right behind each, so y and v
// have to follow directly.
static_assert(offsetof(Vertex, y) == offsetof(Vertex, x) + sizeof(float));
static_assert(offsetof(Vertex, v) == offsetof(Vertex, u) + sizeof(float));

constexpr Rgba kOpaqueBlack{0, 0, 0, 255};
constexpr Rgba kOpaqueWhite{255, 255, 255, 255};
constexpr Rgba kTransparent{0, 0, 0, 0};
// Caps the blur level before it is multiplied by the pixel step: at a step of 1 the widest box is
// 2 * 20 + 1 = 41 texels.
constexpr float kMaxBlurLvl = 20;

constexpr Uint8 kHalf = 128;

}  // namespace

// The software renderer gets two extra treatments in draw_triangles: large turned triangles are
// cut up, and stretched pictures are drawn from ready-made copies. If the query fails, info is not
// read and the flag stays false.
Rasterizer::Rasterizer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Has to run while the renderer still exists, because destroying an SDL renderer destroys its
// textures too.
Rasterizer::~Rasterizer() {
  for (auto& [key, copy] : scaled_) SDL_DestroyTexture(copy.texture);
  for (auto& [id, e] : textures_) SDL_DestroyTexture(e.texture);
  for (Scratch& s : scratch_) SDL_DestroyTexture(s.texture);
  if (screen_) SDL_DestroyTexture(screen_);
  if (white_) SDL_DestroyTexture(white_);
}

// Takes ownership of the texture. Ids are counted upwards and a freed one is not handed out again
// here, so a stale id finds nothing instead of a newer picture.
TextureId Rasterizer::insert(SDL_Texture* texture, int w, int h, bool target, bool opaque) {
  TextureId id = next_id_++;
  textures_[id] = Entry{texture, w, h, target, opaque};
  return id;
}

// Also hands back the alpha of each pixel, packed without the surface's row padding: in a picture
// 10 wide, pixel (3, 2) lands at index 23 and comes from byte 3 * 4 + 3 = 15 of its row. The same
// bytes decide whether the picture counts as opaque, which later allows plain copying.
std::optional<LoadedTexture> Rasterizer::load_image(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return std::nullopt;
  // RGBA32 means the byte order R, G, B, A on every machine, so alpha is the fourth byte whatever
  // format the file had.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;

  LoadedTexture out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.alpha.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      out.alpha[static_cast<size_t>(y) * rgba->w + x] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, rgba);
  SDL_FreeSurface(rgba);
  if (!texture) return std::nullopt;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  const bool opaque = std::all_of(out.alpha.begin(), out.alpha.end(),
                                  [](uint8_t a) { return a == 255; });
  out.texture = insert(texture, out.width, out.height, false, opaque);
  return out;
}

TextureId Rasterizer::create_texture(int w, int h, std::span<const uint8_t> rgba) {
  // Refuses a span too short for the size, since SDL would read past its end: 2 x 2 pixels need 16
  // bytes.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
    return kNoTexture;
  // SDL only reads the pixels here; the surface never outlives this call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h,
                                                            32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return kNoTexture;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) return kNoTexture;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  bool opaque = true;
  for (size_t i = 3; opaque && i < static_cast<size_t>(w) * static_cast<size_t>(h) * 4; i += 4)
    opaque = rgba[i] == 255;
  return insert(texture, w, h, false, opaque);
}

SDL_Texture* Rasterizer::make_target(int w, int h) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

TextureId Rasterizer::create_target(int w, int h) {
  if (w <= 0 || h <= 0) return kNoTexture;
  SDL_Texture* t = make_target(w, h);
  if (!t) return kNoTexture;
  // A new target's content is undefined, so it is cleared here; the old binding comes back
  // afterwards, which lets callers create targets in the middle of drawing.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bind(t);
  clear(kTransparent);
  bind(previous);
  return insert(t, w, h, true);
}

void Rasterizer::free(TextureId t) {
  auto it = textures_.find(t);
  if (it == textures_.end()) return;
  // Copies are found by the picture's id, so they go together with it.
  forget_scaled_copies(t);
  SDL_DestroyTexture(it->second.texture);
  textures_.erase(it);
}

void Rasterizer::texture_size(TextureId t, int& w, int& h) const {
  w = h = 0;
  if (t == kScreenTexture) {
    w = screen_w_;
    h = screen_h_;
    return;
  }
  auto it = textures_.find(t);
  if (it == textures_.end()) return;
  w = it->second.w;
  h = it->second.h;
}

void Rasterizer::bind(SDL_Texture* target) {
  if (SDL_GetRenderTarget(renderer_) != target) SDL_SetRenderTarget(renderer_, target);
}

void Rasterizer::clear(Rgba c) {
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

// Replaces the covered pixels, alpha included. Afterwards dst is still bound and src still has
// blending off: average_shifted builds on that, and other users of src set the mode they need.
void Rasterizer::copy(SDL_Texture* src, SDL_Texture* dst, const SDL_Rect* dst_rect) {
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(src, 255, 255, 255);
  SDL_SetTextureAlphaMod(src, 255);
  bind(dst);
  SDL_RenderCopy(renderer_, src, nullptr, dst_rect);
}

// On failure the size falls to 0 along with the null texture, so texture_size reports no screen
// and the next frame tries again.
void Rasterizer::ensure_screen(int w, int h) {
  if (screen_ && screen_w_ == w && screen_h_ == h) return;
  if (screen_) SDL_DestroyTexture(screen_);
  screen_ = make_target(w, h);
  screen_w_ = screen_ ? w : 0;
  screen_h_ = screen_ ? h : 0;
}

void Rasterizer::draw(const FrameDraw& frame, SDL_Texture* output, Part part) {
  // The screen comes first because draw_window copies the finished image.
  draw_screen(frame, part);
  draw_window(frame, output, part);
}

void Rasterizer::draw_screen(const FrameDraw& frame, Part part) {
  if (frame.port_w <= 0 || frame.port_h <= 0) {
    // No port, no screen image: a capture of this frame is nothing rather than an older one.
    if (screen_) SDL_DestroyTexture(screen_);
    screen_ = nullptr;
    screen_w_ = screen_h_ = 0;
    return;
  }
  ensure_screen(frame.port_w, frame.port_h);
  if (!screen_) return;
  // A TargetsOnly pass does not count as a frame, so drawing the targets and the rest in two
  // passes ages the scaled copies once.
  if (part != Part::TargetsOnly) {
    ++frame_;
    age_scaled_copies();
    bind(screen_);
    if (!starts_opaque(frame.screen)) clear(kOpaqueBlack);
  }
  run_layer(frame.screen, screen_, part);
}

void Rasterizer::draw_window(const FrameDraw& frame, SDL_Texture* output, Part part) {
  if (part != Part::TargetsOnly) {
    bind(output);
    int out_w = 0, out_h = 0;
    if (output)
      SDL_QueryTexture(output, nullptr, nullptr, &out_w, &out_h);
    else
      SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    const bool shows_screen = frame.auto_present && screen_;
    // Centres without scaling: a 1280 x 720 screen in a 1920 x 1080 output sits at (320, 180), and
    // a screen larger than the output gets negative offsets and is cropped on both sides. Halving
    // drops the odd pixel: 100 in 101 starts at 0 yet leaves a column free on the right, which is
    // why the far edges are tested as well.
    const SDL_Rect dst{(out_w - screen_w_) / 2, (out_h - screen_h_) / 2, screen_w_, screen_h_};
    // The screen image replaces every pixel it covers, bars are black.
    if (!shows_screen || dst.x > 0 || dst.y > 0 || dst.x + dst.w < out_w || dst.y + dst.h < out_h)
      clear(kOpaqueBlack);
    if (shows_screen) copy(screen_, output, &dst);
  }
  run_layer(frame.window, output, part);
  if (part != Part::TargetsOnly) release_unused_scratch();
}

// Runs once per frame, after the window layer. Scratch textures survive as long as each frame uses
// one; the first frame without any frees them all.
void Rasterizer::release_unused_scratch() {
  const bool used = scratch_used_;
  scratch_used_ = false;
  if (used || scratch_.empty()) return;
  for (Scratch& s : scratch_) SDL_DestroyTexture(s.texture);
  scratch_.clear();
  give_back_free_memory();
}

bool Rasterizer::starts_opaque(const DrawLayer& layer) {
  // An opaque fill of the whole target before anything else is drawn hides what was there.
  return !layer.cmds.empty() && layer.cmds.front().kind == DrawCmd::Kind::Clear &&
         layer.cmds.front().color.a == 255;
}

void Rasterizer::run_layer(const DrawLayer& layer, SDL_Texture* own, Part part) {
  LayerState st;
  st.own = own;
  st.target = own;
  for (const DrawCmd& cmd : layer.cmds) run_command(layer, cmd, st, part);
  // A list may end inside another target's section; the caller still finds the layer's own target
  // bound.
  bind(own);
}

// The part picks which draws run: TargetsOnly those inside a target section, OwnOnly those
// outside. Blend, Target and Blur commands take effect in every pass, so a draw sees the same
// state whether or not its neighbours were skipped.
void Rasterizer::run_command(const DrawLayer& layer, const DrawCmd& cmd, LayerState& st,
                             Part part) {
  switch (cmd.kind) {
    case DrawCmd::Kind::Triangles:
    case DrawCmd::Kind::Clear:
      if (!st.target_ok) return;
      if (part == Part::TargetsOnly && !st.in_section) return;
      if (part == Part::OwnOnly && st.in_section) return;
      bind(st.target);
      if (cmd.kind == DrawCmd::Kind::Clear)
        clear(cmd.color);
      else
        draw_triangles(layer, cmd, st);
      return;
    case DrawCmd::Kind::Blend:
      st.blend = cmd.flag;
      return;
    case DrawCmd::Kind::Target:
      switch_target(cmd, st);
      return;
    case DrawCmd::Kind::Blur:
      st.blur_lvl = cmd.a;
      st.pixel_size = cmd.b;
      return;
  }
}

void Rasterizer::switch_target(const DrawCmd& cmd, LayerState& st) {
  // As a target this id means the layer's own one, which in the window layer is the output; as a
  // source it means the screen image.
  if (cmd.texture == kScreenTexture) {
    st.target = st.own;
    st.target_ok = true;
    st.in_section = false;
    return;
  }
  // Nothing is bound yet; the draw that follows does it. A missing target still opens a section,
  // so its draws are dropped in each pass until the next switch.
  st.in_section = true;
  auto it = textures_.find(cmd.texture);
  // Draws meant for a target that is gone are dropped rather than spoiling another picture.
  st.target_ok = it != textures_.end() && it->second.target;
  if (st.target_ok) st.target = it->second.texture;
}

SDL_Texture* Rasterizer::source(TextureId t, int& w, int& h) {
  if (t == kScreenTexture) {
    w = screen_w_;
    h = screen_h_;
    return screen_;
  }
  auto it = textures_.find(t);
  if (it == textures_.end()) return nullptr;
  w = it->second.w;
  h = it->second.h;
  return it->second.texture;
}

// Order matters here: the source is settled first (snapshot, then blur), the target bound again,
// and the blend state set last, because the earlier steps change both.
void Rasterizer::draw_triangles(const DrawLayer& layer, const DrawCmd& cmd, const LayerState& st) {
  const size_t first = cmd.first;
  // Left-over vertices that make no whole triangle are cut off, 8 become 6. The range test
  // subtracts instead of adding, so a huge first or count cannot wrap round and pass.
  const size_t count = cmd.count - cmd.count % 3;
  if (count == 0 || first > layer.vertices.size() || count > layer.vertices.size() - first) return;
  const SDL_BlendMode mode = st.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  SDL_Texture* tex = nullptr;
  if (cmd.texture != kNoTexture) {
    int tw = 0, th = 0;
    tex = source(cmd.texture, tw, th);
    // A texture that is gone draws nothing (not white triangles).
    if (!tex) return;
    // SDL cannot sample the target it draws into.
    if (tex == st.target) tex = snapshot(tex, tw, th);
    const float lvl = std::clamp(st.blur_lvl, 0.0f, kMaxBlurLvl);
    if (lvl > 0) {
      // The step is in texels from 1 upwards, a share of the texture's width below that, and 1
      // when unset. With 0.01 on a picture 400 wide it is 4, so level 3 blurs with a radius of 12.
      const float step = st.pixel_size >= 1  ? st.pixel_size
                         : st.pixel_size > 0 ? st.pixel_size * static_cast<float>(tw)
                                             : 1.0f;
      tex = blurred(tex, tw, th, lvl * step);
    }
    bind(st.target);
  } else if (!st.blend) {
    // White times the vertex colour is the vertex colour, so the texture does not alter the
    // result. If it cannot be made, tex stays null and the draw blend mode below is used.
    tex = white();
  }
  if (tex) {
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  const Vertex* v = &layer.vertices[first];
  size_t n = count;
  if (software_ && tex) {
    // The result points into split_, which the next call overwrites, so it has to be drawn before
    // then.
    if (const std::vector<Vertex>* split = split_large_triangles(v, count)) {
      v = split->data();
      n = split->size();
    }
    // Only a picture's own pixels have copies; targets change and blurred sources are scratch.
    auto it = textures_.find(cmd.texture);
    if (it != textures_.end() && !it->second.target && it->second.texture == tex) {
      draw_with_scaled_copies(cmd.texture, it->second, v, n, mode, st.target);
      return;
    }
  }
  geometry(tex, v, n);
}

void Rasterizer::geometry(SDL_Texture* tex, const Vertex* v, size_t count) {
  // A caller may pass an empty run whose pointer is already past the last vertex, so it must not
  // be read.
  if (count == 0) return;
  SDL_RenderGeometryRaw(renderer_, tex, &v->x, sizeof(Vertex),
                        reinterpret_cast<const SDL_Color*>(&v->color), sizeof(Vertex), &v->u,
                        sizeof(Vertex), static_cast<int>(count), nullptr, 0, 0);
}

size_t Rasterizer::ScaleKeyHash::operator()(const ScaleKey& k) const {
  // Multiplying between the parts makes their order count. The plain flag is left out, so keys
  // that differ in it alone share a hash.
  size_t h = std::hash<int>()(k.texture);
  for (int part : {k.src_x, k.src_y, k.src_w, k.src_h, k.w, k.h})
    h = h * 1000003u ^ std::hash<int>()(part);
  return h;
}

// Entries without a texture are sizes that have been seen but not copied yet.
size_t Rasterizer::scaled_copy_count() const {
  size_t n = 0;
  for (const auto& [key, copy] : scaled_)
    if (copy.texture) ++n;
  return n;
}

// Replaces rectangle pairs by direct copies and keeps the drawing order: the vertices between two
// copies go out as triangles first. Of 18 vertices with a copy at 6 to 12, 0 to 5 are triangles,
// then the copy, then 12 to 17. A rectangle passed over with continue leaves from alone, so its
// triangles join the next run. This relies on the copies being in ascending order without overlap.
void Rasterizer::draw_with_scaled_copies(TextureId id, const Entry& entry, const Vertex* v,
                                         size_t count, SDL_BlendMode mode, SDL_Texture* target) {
  SDL_Texture* tex = entry.texture;
  find_rect_copies(v, count, entry.w, entry.h, copies_);
  size_t from = 0;
  for (const RectCopy& c : copies_) {
    // Blending an opaque, untinted picture gives its own pixels: copying them is the same.
    const bool plain = entry.opaque && mode == SDL_BLENDMODE_BLEND && c.color == kOpaqueWhite;
    SDL_Texture* copy = nullptr;
    if (c.stretched()) {
      copy = scaled_copy(id, tex, entry.w, entry.h, c, plain);
      if (!copy) continue;
    } else if (!plain || c.src_w <= 0 || c.src_h <= 0 || c.target_w() <= 0 ||
               c.target_h() <= 0 || !inside(c, entry.w, entry.h)) {
      continue;
    }
    // Making a scaled copy leaves that copy bound.
    bind(target);
    geometry(tex, v + from, c.first - from);
    SDL_Texture* from_tex = copy ? copy : tex;
    SDL_SetTextureBlendMode(from_tex, plain ? SDL_BLENDMODE_NONE : mode);
    SDL_SetTextureColorMod(from_tex, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(from_tex, c.color.a);
    const SDL_Rect src{c.src_x, c.src_y, c.src_w, c.src_h};
    const SDL_FRect dst{c.x, c.y, c.w, c.h};
    SDL_RenderCopyF(renderer_, from_tex, copy ? nullptr : &src, &dst);
    // The picture itself may just have been drawn with blending off, and the next triangles need
    // the mode back. Its tint needs no reset: it is drawn directly only for opaque white.
    SDL_SetTextureBlendMode(tex, mode);
    from = c.end;
  }
  bind(target);
  geometry(tex, v + from, count - from);
}

bool Rasterizer::inside(const RectCopy& c, int tw, int th) {
  // SDL clips a source reaching outside the texture; those are left to it.
  return c.src_x >= 0 && c.src_y >= 0 && c.src_x + c.src_w <= tw && c.src_y + c.src_h <= th;
}

// Returns null when SDL should do the stretching. A size first drawn in frame 10 gets its copy
// when it is drawn again in frame 10 or 11; if it comes back in frame 12 the count starts over.
SDL_Texture* Rasterizer::scaled_copy(TextureId id, SDL_Texture* tex, int tw, int th,
                                     const RectCopy& c, bool plain) {
  if (!inside(c, tw, th)) return nullptr;
  const ScaleKey key{id, c.src_x, c.src_y, c.src_w, c.src_h, c.target_w(), c.target_h(), plain};
  auto [it, fresh] = scaled_.try_emplace(key);
  ScaledCopy& s = it->second;
  // Read before it is overwritten, since the test below needs the previous use.
  const uint64_t last = s.last_frame;
  s.last_frame = frame_;
  if (s.texture) return s.texture;
  // A size drawn once may be a step of an animation: SDL stretches it until it comes again.
  if (fresh || last + 1 < frame_) return nullptr;
  const size_t bytes = copy_bytes(key);
  // When the budget is full, older copies are not pushed out; room comes back as they age or their
  // picture is freed.
  if (scaled_bytes_ + bytes > kScaledBudget) return nullptr;
  s.texture = make_scaled_copy(tex, c, plain);
  if (s.texture) scaled_bytes_ += bytes;
  return s.texture;
}

// Called between draws of the same picture, so its blend mode and tint are saved and put back. The
// render target is not: the caller binds its own again.
SDL_Texture* Rasterizer::make_scaled_copy(SDL_Texture* tex, const RectCopy& c, bool plain) {
  Uint32 format = 0;
  if (SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  // The copy has the picture's own pixel format, so SDL stretches straight into it, with the
  // function it uses for its temporary pictures.
  SDL_Texture* scaled =
      SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, c.target_w(), c.target_h());
  if (!scaled) return nullptr;
  // The copy is made untinted, whatever modulation the texture has at the moment.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  bind(scaled);
  const SDL_Rect src{c.src_x, c.src_y, c.src_w, c.src_h};
  SDL_RenderCopy(renderer_, tex, &src, nullptr);
  SDL_SetTextureBlendMode(tex, mode);
  SDL_SetTextureColorMod(tex, r, g, b);
  SDL_SetTextureAlphaMod(tex, a);
  // A copy that will be blended or tinted keeps the picture's format; a plain one is converted to
  // the format of the targets. If that fails, the unconverted copy serves as well.
  if (!plain || format == SDL_PIXELFORMAT_ARGB8888) return scaled;
  // Reordering the channels once is exact; every draw is then a copy of memory.
  SDL_Texture* same = make_target(c.target_w(), c.target_h());
  if (!same) return scaled;
  copy(scaled, same, nullptr);
  SDL_DestroyTexture(scaled);
  return same;
}

// Added when a copy is made and subtracted when it is dropped, so both must use this same figure:
// 200 x 100 counts as 80,000 bytes.
size_t Rasterizer::copy_bytes(const ScaleKey& k) {
  return static_cast<size_t>(k.w) * static_cast<size_t>(k.h) * 4;
}

template <class Pred>
void Rasterizer::drop_scaled_copies_if(Pred drop) {
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (!drop(it->first, it->second)) {
      ++it;
      continue;
    }
    // An entry without a texture was not added to the total, so nothing is taken off for it.
    if (it->second.texture) {
      SDL_DestroyTexture(it->second.texture);
      scaled_bytes_ -= copy_bytes(it->first);
    }
    it = scaled_.erase(it);
  }
}

void Rasterizer::forget_scaled_copies(TextureId id) {
  drop_scaled_copies_if([id](const ScaleKey& k, const ScaledCopy&) { return k.texture == id; });
}

void Rasterizer::age_scaled_copies() {
  drop_scaled_copies_if([this](const ScaleKey&, const ScaledCopy& c) {
    // A size merely seen is remembered for one more frame: noted in frame 10, it is kept in 11 and
    // dropped in 12. That is as long as scaled_copy needs to notice a repeat.
    const uint64_t keep = c.texture ? kScaledKeepFrames : 1;
    return c.last_frame + keep < frame_;
  });
}

namespace {

// Longest edge, in target pixels, of a turned triangle the software renderer is given. SDL
// walks the whole box around a triangle, so smaller pieces of a turned quad also waste less:
// a walking character draws about a third faster cut at this size than whole.
constexpr float kMaxTurnedEdge = 96;

float edge(const Vertex& a, const Vertex& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Half of an upright rectangle: two of its edges run along the axes. SDL draws those pairs as
// rectangle copies, correctly and fast, so they are left whole.
bool upright(const Vertex* t) {
  // The comparison is exact. (0,0), (10,0), (10,5) has one level and one vertical edge and counts
  // as upright; the slightest turn makes it a turned triangle.
  int axis = 0;
  for (int i = 0; i < 3; ++i) {
    const Vertex &a = t[i], &b = t[(i + 1) % 3];
    if (a.x == b.x || a.y == b.y) ++axis;
  }
  return axis >= 2;
}

// Position, texture coordinates and colour are all averaged, so the pieces show the same picture
// as the whole. The colour sums are ints and cannot wrap: 255 and 255 stay 255, 255 and 0 give
// 128.
Vertex midpoint(const Vertex& a, const Vertex& b) {
  const auto mid = [](uint8_t p, uint8_t q) { return static_cast<uint8_t>((p + q + 1) / 2); };
  return Vertex{(a.x + b.x) / 2, (a.y + b.y) / 2,
                Rgba{mid(a.color.r, b.color.r), mid(a.color.g, b.color.g),
                     mid(a.color.b, b.color.b), mid(a.color.a, b.color.a)},
                (a.u + b.u) / 2, (a.v + b.v) / 2};
}

// Halves the triangle across its longest edge until every edge is short enough.
void split_into(const Vertex& a, const Vertex& b, const Vertex& c, std::vector<Vertex>& out,
                int depth = 0) {
  // Edges of 100, 80 and 60 are cut once, across the 100, into pieces with edges of 50, 50, 80 and
  // 50, 50, 60. The depth limit ends the recursion for huge or non-finite coordinates, at no more
  // than 2^17 pieces.
  const float ab = edge(a, b), bc = edge(b, c), ca = edge(c, a);
  if (std::max({ab, bc, ca}) <= kMaxTurnedEdge || depth > 16) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  // Each pair of pieces keeps the corner order of the whole and covers it exactly.
  if (ab >= bc && ab >= ca) {
    const Vertex m = midpoint(a, b);
    split_into(a, m, c, out, depth + 1);
    split_into(m, b, c, out, depth + 1);
  } else if (bc >= ca) {
    const Vertex m = midpoint(b, c);
    split_into(a, b, m, out, depth + 1);
    split_into(a, m, c, out, depth + 1);
  } else {
    const Vertex m = midpoint(c, a);
    split_into(a, b, m, out, depth + 1);
    split_into(m, b, c, out, depth + 1);
  }
}

bool large_turned(const Vertex* t) {
  return !upright(t) &&
         std::max({edge(t[0], t[1]), edge(t[1], t[2]), edge(t[2], t[0])}) > kMaxTurnedEdge;
}

}  // namespace

// Needs a count divisible by 3 and vertices that do not lie in split_ itself. Returns null when no
// triangle is too large, which spares the copying; otherwise all triangles are in the result, in
// their old order.
const std::vector<Vertex>* Rasterizer::split_large_triangles(const Vertex* v, size_t count) {
  size_t i = 0;
  while (i < count && !large_turned(v + i)) i += 3;
  if (i >= count) return nullptr;
  split_.assign(v, v + i);
  for (; i < count; i += 3) {
    if (large_turned(v + i))
      split_into(v[i], v[i + 1], v[i + 2], split_);
    else
      split_.insert(split_.end(), v + i, v + i + 3);
  }
  return &split_;
}

// One texture per slot, replaced when another size is asked for: slot 0 holds snapshots, 1 and 2
// take turns in blurred, so a snapshot can be blurred without being overwritten. The old content
// is still there, and the result may be null.
SDL_Texture* Rasterizer::scratch(int slot, int w, int h) {
  scratch_used_ = true;
  auto it = std::find_if(scratch_.begin(), scratch_.end(),
                         [slot](const Scratch& s) { return s.slot == slot; });
  if (it != scratch_.end() && it->w == w && it->h == h) return it->texture;
  SDL_Texture* t = make_target(w, h);
  if (it != scratch_.end()) {
    SDL_DestroyTexture(it->texture);
    *it = Scratch{slot, w, h, t};
  } else {
    scratch_.push_back(Scratch{slot, w, h, t});
  }
  return t;
}

SDL_Texture* Rasterizer::snapshot(SDL_Texture* src, int w, int h) {
  SDL_Texture* s = scratch(0, w, h);
  if (!s) return src;
  copy(src, s, nullptr);
  return s;
}

// Blurs sideways by averaging the picture with shifted copies of itself, which widens the box by
// the shift each time. Radius 3 asks for 7 texels: shifts of 1, 2 and 3 widen it from 1 to 2, 4
// and 7, three passes instead of seven samples. A last shift shorter than the box overlaps, so
// some middle texels weigh more. Without a scratch texture the source comes back unblurred.
SDL_Texture* Rasterizer::blurred(SDL_Texture* src, int w, int h, float radius) {
  const int width = static_cast<int>(std::lround(2 * radius + 1));  // of the box, in texels
  if (width < 2 || w < 2) return src;
  SDL_Texture* from = src;
  int slot = 1;
  for (int done = 1; done < width;) {
    const int shift = std::min(done, width - done);
    SDL_Texture* to = scratch(slot, w, h);
    if (!to) return src;
    average_shifted(from, to, w, h, shift);
    from = to;
    // A pass cannot read the texture it draws into, so the two slots swap roles.
    slot = slot == 1 ? 2 : 1;
    done += shift;
  }
  return from;
}

void Rasterizer::average_shifted(SDL_Texture* from, SDL_Texture* to, int w, int h, int shift) {
  // The two copies sit half the shift to either side, so the picture does not drift; the
  // edges keep the unshifted picture where a copy does not reach.
  const int left = shift / 2, right = shift - left;
  copy(from, to, nullptr);
  const SDL_Rect to_left{-left, 0, w, h}, to_right{right, 0, w, h};
  // Blending is still off from copy above, so this replaces the picture; the right-hand copy then
  // goes over it at about half strength. A shift of 3 splits into 1 left and 2 right; a shift of 1
  // has no left part, and the unshifted copy stands in for it.
  if (left > 0) SDL_RenderCopy(renderer_, from, nullptr, &to_left);
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(from, kHalf);
  SDL_RenderCopy(renderer_, from, nullptr, &to_right);
  SDL_SetTextureAlphaMod(from, 255);
}

// Made at first use and kept until the destructor; after a failure the next call tries again.
SDL_Texture* Rasterizer::white() {
  if (white_) return white_;
  const uint8_t pixel[4] = {255, 255, 255, 255};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixel), 1, 1, 32, 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  white_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  return white_;
}

// The caller gets a texture of its own, to be released with free, that later frames do not change.
TextureId Rasterizer::capture_screen() {
  if (!screen_) return kNoTexture;
  TextureId id = create_target(screen_w_, screen_h_);
  if (id == kNoTexture) return kNoTexture;
  SDL_Texture* t = textures_[id].texture;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bind(t);
  clear(kOpaqueWhite);
  copy(screen_, t, nullptr);
  bind(previous);
  return id;
}

// A null source reads the window's output, which has to happen before it is presented. The caller
// frees the surface.
SDL_Surface* Rasterizer::read_back(SDL_Texture* from, std::string& error) {
  int w = 0, h = 0;
  if (from)
    SDL_QueryTexture(from, nullptr, nullptr, &w, &h);
  else
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) {
    error = std::string("cannot make a picture: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bind(from);
  const int rc =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch);
  // Done before the result is looked at, so a failed read restores the target too.
  bind(previous);
  if (rc != 0) {
    error = std::string("cannot read the picture back: ") + SDL_GetError();
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool Rasterizer::save_png(SDL_Texture* from, const std::filesystem::path& file,
                          std::string& error) {
  SDL_Surface* picture = read_back(from, error);
  if (!picture) return false;
  std::error_code ec;
  // An error here is not reported by itself: without the folder the write below fails and gives
  // the message.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  // Written beside the final file and then renamed, so a half-written picture does not appear
  // under the real name.
  temp += ".part";
  const bool written = IMG_SavePNG(picture, temp.string().c_str()) == 0;
  SDL_FreeSurface(picture);
  if (!written) {
    error = "cannot write " + file.string() + ": " + SDL_GetError();
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // The message is built first because remove reuses ec.
    error = "cannot write " + file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace hp
