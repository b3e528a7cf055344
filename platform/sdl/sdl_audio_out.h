#pragma once
// Sound through SDL_mixer: 44.1 kHz stereo, 32 channels. Built-in sounds are decoded once when
// the runtime prepares them and play on channels; when every channel is busy the voice with
// the lowest priority gives way (or the new one stays unheard if it is the lowest).
//
// Streams: a looping stream (the music of a screen) plays as SDL_mixer's one music stream, so
// starting another looping stream stops the first. A stream that plays once (a language pack's
// voice line) is decoded and played on a channel instead, so a voice line never stops the
// music; decoded lines are kept for a while since a game says the same words again and again.
//
// Fades to silence use SDL_mixer's own fade-out; fades to another gain are stepped by update(),
// which the window calls once a frame.
//
// Two things silence everything, each on its own: the game's pause_all() (the age gate, an
// interstitial) and the window's suspend() (minimised or hidden). Ending one leaves the other's
// silence alone, so a window restored under the age gate stays quiet.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/platform.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace hp {

class SdlAudioOut final : public AudioOut {
 public:
  // Opens the sound device; nullptr with a reason when there is none.
  static std::unique_ptr<SdlAudioOut> open(std::string& error);
  ~SdlAudioOut() override;
  SdlAudioOut(const SdlAudioOut&) = delete;
  SdlAudioOut& operator=(const SdlAudioOut&) = delete;

  bool load(const std::string& asset, const std::filesystem::path& file) override;
  void unload(const std::string& asset) override;
  void start(int64_t voice, const std::string& asset, bool loop, double gain,
             int priority) override;
  void start_stream(int64_t voice, const std::filesystem::path& file, bool loop,
                    double gain) override;
  void stop(int64_t voice) override;
  void set_gain(int64_t voice, double gain, int fade_ms) override;
  void pause_all(bool paused) override;
  bool audible() const override { return true; }

  // Silences everything while the window is away, or lifts that silence.
  void suspend(bool on);
  // True while either the game's pause or the window's suspension holds the sound.
  bool silent() const { return paused_ || suspended_; }

  // Steps the fades in progress and forgets voices that have ended.
  void update();

 private:
  static constexpr int kChannels = 32;
  static constexpr int kMusic = -1;  // the "channel" of the music stream
  static constexpr size_t kKeptLines = 24;

  struct Voice {
    int channel = kMusic;
    double gain = 1;
    bool fading = false;
    double fade_from = 0, fade_to = 0;
    uint64_t fade_start = 0;
    int fade_ms = 0;
  };
  struct Channel {
    int64_t voice = -1;
    int priority = 0;
  };

  SdlAudioOut() = default;
  Voice* find(int64_t voice);
  bool playing(int64_t voice, const Voice& v) const;
  int take_channel(int priority);
  bool play_chunk(int64_t voice, Mix_Chunk* chunk, bool loop, double gain, int priority);
  Mix_Chunk* line(const std::filesystem::path& file);
  void apply_gain(const Voice& v, double gain);
  // Pauses or resumes SDL_mixer when silent() differs from `was_silent`.
  void follow_silence(bool was_silent);

  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  // Decoded voice lines, most recently used first.
  std::list<std::pair<std::string, Mix_Chunk*>> lines_;
  std::array<Channel, kChannels> channels_{};
  std::unordered_map<int64_t, Voice> voices_;
  Mix_Music* music_ = nullptr;
  int64_t music_voice_ = -1;
  bool paused_ = false;     // by the game
  bool suspended_ = false;  // by the window
  uint64_t suspended_at_ = 0;
};

}  // namespace hp
