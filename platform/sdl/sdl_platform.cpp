/*
 * Opens the game's window and links it to the runtime: input events go in, frames and sound come
 * out. open() builds the window, the renderer and then the helpers that draw with it, and the
 * destructor takes them down so that none outlives what it depends on. pump_events() turns mouse,
 * finger and key events into input for the world, present() draws a frame unless the same picture
 * is already on show, and wait_next_frame() keeps the pace. Window events feed presence_, whose
 * answer suspends the mixer through follow_pause().
 */
#include "platform/sdl/sdl_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sdl/late_audio_out.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/rasterizer.h"
#include "platform/sdl/sdl_audio_out.h"
#include "platform/sdl/sdl_system_io.h"
#include "platform/sdl/ttf_text_renderer.h"
#include "runtime/world.h"

namespace hp {
namespace {

// Used for both the start and the quit, since SDL counts the users of each subsystem and the two
// must match.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
constexpr int kFramesPerSecond = 30;
constexpr int kMinWindowW = 320, kMinWindowH = 180;

bool key_of(SDL_Keycode sym, Key& out) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      out = Key::Back;
      return true;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      out = Key::Shift;
      return true;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      out = Key::Ctrl;
      return true;
    case SDLK_TAB:
      out = Key::Tab;
      return true;
    case SDLK_HOME:
      out = Key::Home;
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace {

// Whether the machine has a graphics chip to draw with. On Linux a chip shows as a render node
// of the kernel's display drivers; elsewhere there always is one.
bool has_graphics_chip() {
#ifdef __linux__
  // With an error code, a missing directory gives an empty walk instead of an exception, and the
  // answer is then false.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
#else
  return true;
#endif
}

// SDL falls back to drivers that draw nowhere when it finds no display; a window there would
// run unseen for ever. They are kept only for whoever asks for them by name.
bool draws_nowhere(const char* driver) {
  const std::string name = driver ? driver : "";
  return name == "offscreen" || name == "dummy";
}

bool driver_named_by_environment() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named && *named;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlOptions& options, std::string& error) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  // A failed open() leaves a half-built object; its destructor runs on this return and releases
  // what was made so far.
  if (!p->open(options, error)) return nullptr;
  return p;
}

bool SdlPlatform::open(const SdlOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The device starts with power saving on; the game turns it off when it wants to.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return false;
  }
  // Set only after success, so that the destructor does not quit subsystems that were not started.
  sdl_started_ = true;
  if (draws_nowhere(SDL_GetCurrentVideoDriver()) && !driver_named_by_environment()) {
    error = std::string("no desktop display to open the window on (SDL offers only its \"") +
            SDL_GetCurrentVideoDriver() +
            "\" driver, which shows nothing); start the game from a desktop session, or use "
            "--headless to run it without a window";
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.width, kMinWindowW),
                             std::max(options.height, kMinWindowH), flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
  windowed_w_ = std::max(options.width, kMinWindowW);
  windowed_h_ = std::max(options.height, kMinWindowH);
  presence_ = WindowPresence(options.pause_when_away, options.pause_on_focus_loss);
  if (options.hide_cursor) SDL_ShowCursor(SDL_DISABLE);
  using Choice = SdlOptions::Renderer;
  const bool accelerated = options.renderer == Choice::Accelerated ||
                           (options.renderer == Choice::Automatic && has_graphics_chip());
  if (!accelerated) {
    // Without a graphics chip (a virtual display, a remote desktop) "accelerated" means a
    // rasteriser emulated on the processor that costs tens of megabytes more than SDL's own
    // software renderer and draws these 2D frames no faster.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  // There is no renderer yet in two cases: software drawing was chosen, or the accelerated
  // renderer could not be made.
  if (!renderer_)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_ || !SDL_RenderTargetSupported(renderer_)) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  // The watch holds a bare pointer to this object, so the destructor removes it before anything
  // else.
  SDL_AddEventWatch(&SdlPlatform::watch_window, this);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  IMG_Init(IMG_INIT_PNG);
  rasterizer_ = std::make_unique<Rasterizer>(renderer_);
  system_ = std::make_unique<SdlSystemIO>(renderer_, options.data_dir / "fonts" / "DejaVuSans.ttf");
  text_ = std::make_unique<TtfTextRenderer>(options.data_dir / "fonts");
  mute_ = options.mute;
  refit_window();
  return true;
}

SdlPlatform::~SdlPlatform() {
  if (window_) SDL_DelEventWatch(&SdlPlatform::watch_window, this);
  // mixer_ only points at the mixer handed to audio_, so it is cleared before audio_ is given
  // nothing in its place. After that the helpers and picture_ go before the renderer they draw
  // with, and the renderer before its window.
  mixer_ = nullptr;
  audio_.open_with(nullptr);
  text_.reset();
  system_.reset();
  rasterizer_.reset();
  if (picture_) SDL_DestroyTexture(picture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (renderer_) IMG_Quit();
  if (sdl_started_) SDL_QuitSubSystem(kSubsystems);
}

const char* SdlPlatform::renderer_name() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

TextRenderer* SdlPlatform::text_renderer() {
  return text_.get();
}

SystemIO& SdlPlatform::system() {
  return *system_;
}

void SdlPlatform::window_size(int& w, int& h) const {
  w = fit_w_;
  h = fit_h_;
}

// Sizes of zero are passed over, so window_size() goes on giving the last usable size.
void SdlPlatform::refit_window() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w > 0 && h > 0) {
    fit_w_ = w;
    fit_h_ = h;
  }
}

std::optional<LoadedTexture> SdlPlatform::load_image(const std::filesystem::path& file) {
  return rasterizer_->load_image(file);
}

TextureId SdlPlatform::create_texture(int w, int h, std::span<const uint8_t> rgba) {
  return rasterizer_->create_texture(w, h, rgba);
}

TextureId SdlPlatform::create_target(int w, int h) {
  return rasterizer_->create_target(w, h);
}

TextureId SdlPlatform::capture_screen() {
  return rasterizer_->capture_screen();
}

void SdlPlatform::texture_size(TextureId t, int& w, int& h) const {
  rasterizer_->texture_size(t, w, h);
}

void SdlPlatform::free_texture(TextureId t) {
  rasterizer_->free(t);
}

// A picture of the right size is used again. If the texture cannot be made, the sizes go back to 0
// and picture_ stays null, which present() checks before drawing.
void SdlPlatform::ensure_picture(int w, int h) {
  if (picture_ && picture_w_ == w && picture_h_ == h) return;
  if (picture_) SDL_DestroyTexture(picture_);
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  picture_w_ = picture_ ? w : 0;
  picture_h_ = picture_ ? h : 0;
  if (picture_) {
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);
  }
}

void SdlPlatform::open_audio() {
  if (audio_.opened()) return;
  std::unique_ptr<SdlAudioOut> mixer;
  if (mute_)
    audio_error_ = "the sound is off for this run (--mute)";
  else
    mixer = SdlAudioOut::open(audio_error_);
  mixer_ = mixer.get();
  // Pauses asked for before the device was open are carried over to the new mixer, so a game
  // already paused or out of sight does not start to sound.
  if (mixer && audio_.paused()) mixer->pause_all(true);
  if (mixer && pause_applied_) mixer->suspend(true);
  audio_.open_with(std::move(mixer));
}

// SDL calls this as an event is queued, before pump_events() reads it. It only marks the window's
// contents as stale, so that the next present() draws even an unchanged frame; SDL ignores a
// watcher's return value.
int SdlPlatform::watch_window(void* self, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      static_cast<SdlPlatform*>(self)->repaint_ = true;
      break;
    default:
      break;
  }
  return 0;
}

// The overlay is asked about twice: overlay_on_show_ is for the picture on the window, showing()
// for the present moment. When an overlay has just closed, the second is false but the first still
// true, so one more frame is drawn to remove it.
bool SdlPlatform::showing_already(const FrameDraw& frame, int out_w, int out_h) const {
  return shown_ && !repaint_ && out_w == on_show_w_ && out_h == on_show_h_ &&
         !overlay_on_show_ && !system_->showing() && shows_same_picture(on_show_, frame);
}

void SdlPlatform::present(const FrameDraw& frame) {
  // Comes before the early return below, so fades go on while the picture stands still.
  if (mixer_) mixer_->update();
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  if (showing_already(frame, out_w, out_h)) return;
  repaint_ = false;
  const int w = frame.window_w > 0 ? frame.window_w : fit_w_;
  const int h = frame.window_h > 0 ? frame.window_h : fit_h_;
  // SDL's software renderer keeps the window's pixels itself, so a frame the size of the
  // window is drawn straight into it: no picture of its own, no copy of every pixel.
  direct_ = software_ && w == out_w && h == out_h;
  if (direct_) {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    // Zero sizes make to_picture() use the fitted size, as there is no picture_ to measure.
    picture_w_ = picture_h_ = 0;
    rasterizer_->draw(frame, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    overlay_on_show_ = system_->showing();
    system_->draw(w, h);
  } else {
    ensure_picture(w, h);
    if (!picture_) return;
    rasterizer_->draw(frame, picture_);
    SDL_SetRenderTarget(renderer_, picture_);
    overlay_on_show_ = system_->showing();
    // The overlay is drawn into picture_ as well, so it is scaled along with the frame and appears
    // in screenshots.
    system_->draw(picture_w_, picture_h_);
    SDL_SetRenderTarget(renderer_, nullptr);
    const Letterbox box = Letterbox::fit(picture_w_, picture_h_, out_w, out_h);
    // The clear is needed only where the box leaves output uncovered: a box of 1280 x 720 in an
    // output of 1280 x 800 needs it, since 720 < 800.
    if (box.w < out_w || box.h < out_h) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    const SDL_FRect dst{box.x, box.y, box.w, box.h};
    SDL_RenderCopyF(renderer_, picture_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
  ++frames_drawn_;
  // Opening the sound waits until the first picture is up, so a slow device does not hold that
  // picture back.
  if (!shown_) open_audio();
  shown_ = true;
  on_show_ = frame;
  on_show_w_ = out_w;
  on_show_h_ = out_h;
}

bool SdlPlatform::save_screenshot(const std::filesystem::path& file, std::string& error) {
  if (!shown_ || (!direct_ && !picture_)) {
    error = "no frame has been shown yet";
    return false;
  }
  // A null source means the renderer's own output, where a direct frame was drawn. Otherwise
  // picture_ is read, at its own size and without the bars around it.
  return rasterizer_->save_png(direct_ ? nullptr : picture_, file, error);
}

void SdlPlatform::wait_next_frame() {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 period = freq / kFramesPerSecond;
  Uint64 now = SDL_GetPerformanceCounter();
  // A frame slightly late keeps the schedule, so later ones catch up; more than two periods late
  // starts a new schedule. At a frequency of 10,000,000 a period is 333,333 ticks: 400,000 ticks
  // late means no wait now, and the next frame is then already 66,667 ticks overdue.
  if (next_frame_ == 0 || now > next_frame_ + 2 * period) next_frame_ = now;
  while (now < next_frame_) {
    const Uint64 ms = (next_frame_ - now) * 1000 / freq;
    if (ms == 0) break;
    SDL_Delay(static_cast<Uint32>(ms));
    now = SDL_GetPerformanceCounter();
  }
  // Counted from the due time, not from now, so small delays do not add up.
  next_frame_ += period;
}

void SdlPlatform::wait_while_paused() {
  // With a null event SDL only waits and leaves the event in the queue for pump_events(). Without
  // events, control comes back after a quarter of a second.
  SDL_WaitEventTimeout(nullptr, 250);
  next_frame_ = 0;  // the next frame comes at once, without making up for the pause
}

void SdlPlatform::raise() {
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

bool SdlPlatform::fullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so both kinds of full screen are recognised.
  return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
}

void SdlPlatform::toggle_fullscreen() {
  // The desktop gives the window its size back a moment after it leaves the full screen; until
  // then its size is still the screen's, and the one kept from before is the true one.
  constexpr Uint64 kSettleMs = 1000;
  if (fullscreen()) {
    SDL_SetWindowFullscreen(window_, 0);
    left_fullscreen_at_ = SDL_GetTicks64();
    return;
  }
  // Going back to full screen 400 ms after leaving it keeps the stored size; after 1500 ms the
  // window is measured afresh. A time of 0 means the full screen has not been left yet.
  if (left_fullscreen_at_ == 0 || SDL_GetTicks64() - left_fullscreen_at_ > kSettleMs)
    SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowPlace SdlPlatform::place() const {
  WindowPlace p;
  p.fullscreen = fullscreen();
  // In the full screen the window's own size is the one it had before (or was opened with).
  if (p.fullscreen)
    p.width = windowed_w_, p.height = windowed_h_;
  else
    SDL_GetWindowSize(window_, &p.width, &p.height);
  return p;
}

bool SdlPlatform::sound_held() const {
  return mixer_ && mixer_->silent();
}

void SdlPlatform::window_event(int event) {
  using E = WindowPresence::Event;
  switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      presence_.on(E::Minimised);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      presence_.on(E::Hidden);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      presence_.on(E::Restored);
      break;
    case SDL_WINDOWEVENT_SHOWN:
      presence_.on(E::Shown);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      presence_.on(E::Maximised);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      presence_.on(E::FocusLost);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      presence_.on(E::FocusGained);
      break;
    default:
      return;
  }
  follow_pause();
}

void SdlPlatform::follow_pause() {
  const bool pause = presence_.paused();
  // Only a change goes further. pause_applied_ is kept up to date even without a mixer, so
  // open_audio() can suspend one that opens later.
  if (pause == pause_applied_) return;
  pause_applied_ = pause;
  if (mixer_) mixer_->suspend(pause);
  next_frame_ = 0;
}

namespace {

// F11 and Alt+Enter, as in other desktop games; Escape stays the back key.
bool is_fullscreen_key(const SDL_KeyboardEvent& k) {
  // Releases of these keys go on to key(), which does not know F11 or Enter and ignores them.
  if (k.type != SDL_KEYDOWN) return false;
  if (k.keysym.sym == SDLK_F11) return true;
  const bool enter = k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER;
  return enter && (k.keysym.mod & KMOD_ALT);
}

}  // namespace

// Goes from window coordinates to output pixels, then through the letterbox to the picture. In a
// window 800 points wide with 1600 pixels of output, x = 200 becomes 400 before the letterbox is
// applied.
void SdlPlatform::to_picture(double wx, double wy, double& px, double& py) const {
  int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  // Window coordinates may be points on a high-density screen; the picture is in pixels.
  const double ox = win_w > 0 ? wx * out_w / win_w : wx;
  const double oy = win_h > 0 ? wy * out_h / win_h : wy;
  const int pw = picture_w_ > 0 ? picture_w_ : fit_w_, ph = picture_h_ > 0 ? picture_h_ : fit_h_;
  Letterbox::fit(pw, ph, out_w, out_h).to_picture(ox, oy, px, py);
}

// The index found is also the touch point number the game gets. The finger id matters only for
// fingers; asking for None gives the first free slot, and -1 means no match.
int SdlPlatform::holder_of(Holder::Kind kind, int64_t finger) const {
  for (int i = 0; i < kTouchPoints; ++i)
    if (holders_[i].kind == kind && (kind != Holder::Kind::Finger || holders_[i].finger == finger))
      return i;
  return -1;
}

void SdlPlatform::touch_down(World& world, Holder::Kind kind, int64_t finger, double wx,
                             double wy) {
  if (holder_of(kind, finger) >= 0) return;
  const int point = holder_of(Holder::Kind::None, 0);
  if (point < 0) return;  // five fingers are down already
  double px = 0, py = 0;
  to_picture(wx, wy, px, py);
  Holder& h = holders_[point];
  h.kind = kind;
  h.finger = finger;
  // Decided at the press and kept until the release: a press that began on a message reports its
  // release there too, even if the message has closed since, so the game gets no release without a
  // press.
  h.to_game = !system_->message_open();
  if (!h.to_game) {
    system_->message_press(px, py);
    return;
  }
  double rx = 0, ry = 0;
  world.window_to_room(px, py, rx, ry);
  world.input().queue_touch(point, Input::Phase::Down, rx, ry);
}

void SdlPlatform::touch_move(World& world, int point, double wx, double wy) {
  // Passes over a mouse moving with no button down (-1) and presses that belong to a message.
  if (point < 0 || !holders_[point].to_game) return;
  double px = 0, py = 0, rx = 0, ry = 0;
  to_picture(wx, wy, px, py);
  world.window_to_room(px, py, rx, ry);
  world.input().queue_touch(point, Input::Phase::Move, rx, ry);
}

void SdlPlatform::touch_up(World& world, int point, double wx, double wy) {
  if (point < 0) return;
  double px = 0, py = 0;
  to_picture(wx, wy, px, py);
  if (holders_[point].to_game) {
    double rx = 0, ry = 0;
    world.window_to_room(px, py, rx, ry);
    world.input().queue_touch(point, Input::Phase::Up, rx, ry);
  } else {
    system_->message_release(px, py);
  }
  holders_[point] = Holder{};
}

bool SdlPlatform::key(World& world, int sym, bool down) {
  Key k;
  if (!key_of(sym, k)) return false;
  // Back closes an open message instead of reaching the game. back_taken_ then swallows the
  // matching release, or the game would get a Back release without its press.
  if (k == Key::Back && down && system_->message_open()) {
    system_->close_message();
    back_taken_ = true;
    return true;
  }
  if (k == Key::Back && !down && back_taken_) {
    back_taken_ = false;
    return true;
  }
  world.input().queue_key(k, down);
  return true;
}

bool SdlPlatform::pump_events(World& world) {
  system_->reap_children();
  int win_w = 0, win_h = 0;
  // Finger places come as fractions of the window, so they are scaled to window coordinates and
  // then share the mouse's path: 0.25 across a width of 1280 is 320.
  SDL_GetWindowSize(window_, &win_w, &win_h);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as mouse events; the finger events already carry them.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          touch_down(world, Holder::Kind::Mouse, 0, e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          touch_move(world, holder_of(Holder::Kind::Mouse, 0), e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          touch_up(world, holder_of(Holder::Kind::Mouse, 0), e.button.x, e.button.y);
        break;
      case SDL_FINGERDOWN:
        touch_down(world, Holder::Kind::Finger, e.tfinger.fingerId, e.tfinger.x * win_w,
                   e.tfinger.y * win_h);
        break;
      case SDL_FINGERMOTION:
        touch_move(world, holder_of(Holder::Kind::Finger, e.tfinger.fingerId), e.tfinger.x * win_w,
                   e.tfinger.y * win_h);
        break;
      case SDL_FINGERUP:
        touch_up(world, holder_of(Holder::Kind::Finger, e.tfinger.fingerId), e.tfinger.x * win_w,
                 e.tfinger.y * win_h);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Repeats are dropped, so holding F11 toggles once and a held key gives the game a single
        // press.
        if (e.key.repeat) break;
        if (is_fullscreen_key(e.key))
          toggle_fullscreen();
        else
          key(world, e.key.keysym.sym, e.type == SDL_KEYDOWN);
        break;
      case SDL_WINDOWEVENT:
        window_event(e.window.event);
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace hp
