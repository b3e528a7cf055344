/*
 * Keeps the last presented frame as a draw list and turns it into pixels when a capture or a
 * screenshot asks. present() resets three flags for what is already drawn: offscreen targets,
 * screen layer and window layer; the realise methods draw what is still undone, so a part is not
 * drawn twice. Textures freed while a kept frame is still undrawn wait in a list until the next
 * present(). Without a renderer the drawing methods do nothing or return an empty result.
 */
#include "platform/headless/headless_platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <unordered_set>

#include "platform/sdl/rasterizer.h"
#include "platform/sdl/ttf_text_renderer.h"

namespace hp {
namespace {

bool has_targets(const FrameDraw& frame) {
  auto is_target = [](const DrawCmd& c) { return c.kind == DrawCmd::Kind::Target; };
  return std::any_of(frame.screen.cmds.begin(), frame.screen.cmds.end(), is_target) ||
         std::any_of(frame.window.cmds.begin(), frame.window.cmds.end(), is_target);
}

// Whether the offscreen draws can be made before the rest of the frame without changing the
// picture: no offscreen draw reads the screen image (it is not drawn yet), and no ordinary draw
// reads a target that a later offscreen draw of the frame changes.
bool targets_can_go_first(const FrameDraw& frame) {
  // Reads are gathered across both layers in drawing order. If an ordinary draw reads texture 5
  // and a later section draws into 5, going first would show it the new contents, so the answer is
  // false; the other way round, the section comes first anyway.
  std::unordered_set<TextureId> read_by_own;
  for (const DrawLayer* layer : {&frame.screen, &frame.window}) {
    bool in_section = false;
    for (const DrawCmd& c : layer->cmds) {
      if (c.kind == DrawCmd::Kind::Target) {
        in_section = c.texture != kScreenTexture;
        if (in_section && read_by_own.count(c.texture)) return false;
      } else if (c.kind == DrawCmd::Kind::Triangles && c.texture != kNoTexture) {
        if (!in_section)
          read_by_own.insert(c.texture);
        else if (c.texture == kScreenTexture)
          return false;
      }
    }
  }
  return true;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(int window_w, int window_h,
                                   const std::filesystem::path& data_dir)
    : width_(std::max(1, window_w)),
      height_(std::max(1, window_h)),
      real_w_(width_),
      real_h_(height_) {
  // Each step needs the one before; a failure leaves `rasterizer_` null, which the drawing methods
  // test.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_) rasterizer_ = std::make_unique<Rasterizer>(renderer_);
  if (!data_dir.empty()) text_ = std::make_unique<TtfTextRenderer>(data_dir / "fonts");
}

HeadlessPlatform::~HeadlessPlatform() {
  // What was made with the renderer goes before it, and the renderer before the surface it draws
  // on.
  text_.reset();
  rasterizer_.reset();
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

TextRenderer* HeadlessPlatform::text_renderer() {
  return text_.get();
}

void HeadlessPlatform::window_size(int& w, int& h) const {
  w = width_;
  h = height_;
}

void HeadlessPlatform::resize_window(int w, int h) {
  real_w_ = std::max(1, w);
  real_h_ = std::max(1, h);
}

void HeadlessPlatform::refit_window() {
  width_ = real_w_;
  height_ = real_h_;
}

SDL_Texture* HeadlessPlatform::window_output() {
  // The surface keeps its first size. Opened at 1280 by 720, then resized to 800 by 600 and
  // refitted, the game draws into an 800 by 600 texture; back at 1280 by 720, null again means the
  // surface itself.
  if (!surface_ || (width_ == surface_->w && height_ == surface_->h)) return nullptr;
  int w = 0, h = 0;
  if (picture_) SDL_QueryTexture(picture_, nullptr, nullptr, &w, &h);
  if (!picture_ || w != width_ || h != height_) {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width_, height_);
    if (picture_) SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
  }
  return picture_;
}

std::optional<LoadedTexture> HeadlessPlatform::load_image(const std::filesystem::path& file) {
  if (!rasterizer_) return std::nullopt;
  return rasterizer_->load_image(file);
}

TextureId HeadlessPlatform::create_texture(int w, int h, std::span<const uint8_t> rgba) {
  return rasterizer_ ? rasterizer_->create_texture(w, h, rgba) : kNoTexture;
}

TextureId HeadlessPlatform::create_target(int w, int h) {
  return rasterizer_ ? rasterizer_->create_target(w, h) : kNoTexture;
}

void HeadlessPlatform::texture_size(TextureId t, int& w, int& h) const {
  w = h = 0;
  if (t == kScreenTexture) {
    // The screen image is the kept frame's port, whether or not it has been drawn yet.
    w = kept_.port_w;
    h = kept_.port_h;
    return;
  }
  if (rasterizer_) rasterizer_->texture_size(t, w, h);
}

void HeadlessPlatform::free_texture(TextureId t) {
  if (!rasterizer_) return;
  if (frame_pending())
    deferred_free_.push_back(t);
  else
    rasterizer_->free(t);
}

void HeadlessPlatform::release_deferred() {
  for (TextureId t : deferred_free_) rasterizer_->free(t);
  deferred_free_.clear();
}

void HeadlessPlatform::present(const FrameDraw& frame) {
  if (!rasterizer_) return;
  // The old kept frame is about to be replaced, so nothing undrawn needs these textures any more.
  release_deferred();
  kept_ = frame;  // reuses the kept vectors' capacity
  shown_ = true;
  screen_done_ = window_done_ = targets_done_ = false;
  if (!has_targets(kept_)) return;
  if (targets_can_go_first(kept_)) {
    rasterizer_->draw(kept_, nullptr, Rasterizer::Part::TargetsOnly);
    targets_done_ = true;
  } else {
    // The order matters here, so the whole frame is drawn now, as it was listed.
    rasterizer_->draw(kept_, window_output(), Rasterizer::Part::All);
    screen_done_ = window_done_ = true;
  }
}

void HeadlessPlatform::realise_screen() {
  if (screen_done_) return;
  // Targets keep their contents, so draws already made in present() must not be made a second
  // time.
  rasterizer_->draw_screen(kept_,
                           targets_done_ ? Rasterizer::Part::OwnOnly : Rasterizer::Part::All);
  screen_done_ = true;
}

void HeadlessPlatform::realise_window() {
  // The window layer may read the screen image, so that is made first.
  realise_screen();
  if (window_done_) return;
  rasterizer_->draw_window(kept_, window_output(),
                           targets_done_ ? Rasterizer::Part::OwnOnly : Rasterizer::Part::All);
  window_done_ = true;
}

// Only the screen layer is drawn here; a window layer not yet drawn stays pending, and textures
// freed meanwhile go on waiting.
TextureId HeadlessPlatform::capture_screen() {
  if (!rasterizer_ || !shown_) return kNoTexture;
  realise_screen();
  return rasterizer_->capture_screen();
}

bool HeadlessPlatform::save_screenshot(const std::filesystem::path& file, std::string& error) {
  if (!rasterizer_) {
    error = "no software renderer";
    return false;
  }
  if (!shown_) {
    error = "no frame has been shown yet";
    return false;
  }
  realise_window();
  return rasterizer_->save_png(window_output(), file, error);
}

}  // namespace hp
