/*
 * Plays the runtime's sounds, music and voice lines through SDL_mixer and tracks which voice
 * sounds where. A voice id leads through voices_ to a mixer channel or the music stream, and
 * channels_ or music_voice_ leads back; a voice is current only while both sides agree, since its
 * channel may have gone to another voice. update() has to run regularly to step the fades and drop
 * ended voices. Sound started during a silence is paused at once, so it is heard when the silence
 * lifts.
 */
#include "platform/sdl/sdl_audio_out.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace hp {
namespace {

// A voice line must not give way to effects.
constexpr int kLinePriority = std::numeric_limits<int>::max();

// A gain of 0.5 becomes 64 of SDL_mixer's 128 steps; gains outside 0 to 1 are clamped first.
int volume(double gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudioOut> SdlAudioOut::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlAudioOut>(new SdlAudioOut());
}

SdlAudioOut::~SdlAudioOut() {
  // Everything is halted before its data is freed, and the data is freed while the device is still
  // open, as SDL_mixer needs.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  for (auto& [file, chunk] : lines_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOut::load(const std::string& asset, const std::filesystem::path& file) {
  if (chunks_.count(asset)) return true;
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  if (!chunk) return false;
  chunks_[asset] = chunk;
  return true;
}

void SdlAudioOut::unload(const std::string& asset) {
  auto it = chunks_.find(asset);
  if (it == chunks_.end()) return;
  Mix_FreeChunk(it->second);  // halts the channels playing it
  chunks_.erase(it);
}

SdlAudioOut::Voice* SdlAudioOut::find(int64_t voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

bool SdlAudioOut::playing(int64_t voice, const Voice& v) const {
  if (silent()) return true;  // SDL_mixer does not say whether paused music still plays
  if (v.channel == kMusic) return music_voice_ == voice && Mix_PlayingMusic();
  return channels_[v.channel].voice == voice && Mix_Playing(v.channel);
}

// Mix_Playing also counts paused channels as busy, so sounds held by a silence keep their
// channels. On equal priorities the lowest channel number gives way: with all 32 at priority 5, a
// new 5 takes channel 0 and a new 4 gets -1.
int SdlAudioOut::take_channel(int priority) {
  for (int c = 0; c < kChannels; ++c)
    if (!Mix_Playing(c)) return c;
  int lowest = 0;
  for (int c = 1; c < kChannels; ++c)
    if (channels_[c].priority < channels_[lowest].priority) lowest = c;
  if (channels_[lowest].priority > priority) return -1;
  Mix_HaltChannel(lowest);
  return lowest;
}

bool SdlAudioOut::play_chunk(int64_t voice, Mix_Chunk* chunk, bool loop, double gain,
                             int priority) {
  const int c = take_channel(priority);
  if (c < 0) return false;
  // The channel's former voice is dropped here, or its entry would linger with a channel that now
  // plays something else.
  if (channels_[c].voice >= 0) voices_.erase(channels_[c].voice);
  Mix_Volume(c, volume(gain));
  if (Mix_PlayChannel(c, chunk, loop ? -1 : 0) < 0) return false;
  if (silent()) Mix_Pause(c);
  channels_[c] = Channel{voice, priority};
  Voice v;
  v.channel = c;
  v.gain = gain;
  voices_[voice] = v;
  return true;
}

void SdlAudioOut::start(int64_t voice, const std::string& asset, bool loop, double gain,
                        int priority) {
  auto it = chunks_.find(asset);
  if (it != chunks_.end()) play_chunk(voice, it->second, loop, gain, priority);
}

Mix_Chunk* SdlAudioOut::line(const std::filesystem::path& file) {
  const std::string key = file.string();
  auto it = std::find_if(lines_.begin(), lines_.end(),
                         [&](const auto& entry) { return entry.first == key; });
  if (it != lines_.end()) {
    lines_.splice(lines_.begin(), lines_, it);
    return it->second;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
  if (!chunk) return nullptr;
  // The new line goes to the front, where the loop below stops, so it is not dropped itself. With
  // 25 lines the last one goes unless it is playing; the list can stay above kKeptLines while
  // older lines are in use.
  lines_.emplace_front(key, chunk);
  // Forget the least recently used lines that are not playing now.
  for (auto old = std::prev(lines_.end()); lines_.size() > kKeptLines && old != lines_.begin();) {
    bool in_use = false;
    for (int c = 0; c < kChannels; ++c)
      if (Mix_Playing(c) && Mix_GetChunk(c) == old->second) in_use = true;
    auto before = std::prev(old);
    if (!in_use) {
      Mix_FreeChunk(old->second);
      lines_.erase(old);
    }
    old = before;
  }
  return chunk;
}

void SdlAudioOut::start_stream(int64_t voice, const std::filesystem::path& file, bool loop,
                               double gain) {
  if (!loop) {
    if (Mix_Chunk* chunk = line(file)) play_chunk(voice, chunk, false, gain, kLinePriority);
    return;
  }
  // The old music goes before the new file is loaded, so a file that fails to load leaves no music
  // playing.
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    voices_.erase(music_voice_);
    music_ = nullptr;
    music_voice_ = -1;
  }
  music_ = Mix_LoadMUS(file.string().c_str());
  if (!music_) return;
  Mix_VolumeMusic(volume(gain));
  if (Mix_PlayMusic(music_, -1) != 0) return;
  if (silent()) Mix_PauseMusic();
  music_voice_ = voice;
  Voice v;
  v.channel = kMusic;
  v.gain = gain;
  voices_[voice] = v;
}

void SdlAudioOut::stop(int64_t voice) {
  Voice* v = find(voice);
  if (!v) return;
  if (v->channel == kMusic) {
    if (music_voice_ == voice) Mix_HaltMusic();
  } else if (channels_[v->channel].voice == voice) {
    Mix_HaltChannel(v->channel);
    channels_[v->channel] = Channel{};
  }
  voices_.erase(voice);
}

void SdlAudioOut::apply_gain(const Voice& v, double gain) {
  if (v.channel == kMusic)
    Mix_VolumeMusic(volume(gain));
  else
    Mix_Volume(v.channel, volume(gain));
}

void SdlAudioOut::set_gain(int64_t voice, double gain, int fade_ms) {
  Voice* v = find(voice);
  if (!v || !playing(voice, *v)) return;
  if (fade_ms <= 0) {
    v->fading = false;
    v->gain = gain;
    apply_gain(*v, gain);
    return;
  }
  // A fade to silence ends the voice: SDL_mixer halts it afterwards and update() then forgets it.
  // A gain of 0 without a fade only mutes the voice, which plays on.
  if (gain <= 0) {
    v->fading = false;
    if (v->channel == kMusic)
      Mix_FadeOutMusic(fade_ms);
    else
      Mix_FadeOutChannel(v->channel, fade_ms);
    return;
  }
  v->fading = true;
  // The voice's gain follows each step of a fade, so a new fade begun halfway starts at the level
  // now heard.
  v->fade_from = v->gain;
  v->fade_to = gain;
  v->fade_start = SDL_GetTicks64();
  v->fade_ms = fade_ms;
}

void SdlAudioOut::pause_all(bool paused) {
  const bool was = silent();
  paused_ = paused;
  follow_silence(was);
}

void SdlAudioOut::suspend(bool on) {
  if (on == suspended_) return;
  const bool was = silent();
  suspended_ = on;
  // A 1000 ms fade begun at 5000 and suspended at 5300 gets its start moved to 9000 when the
  // window returns at 9300, so it goes on from 300 ms.
  const uint64_t now = SDL_GetTicks64();
  if (on) {
    suspended_at_ = now;
  } else {
    // The stepped fades stood still while the window was away.
    for (auto& [id, v] : voices_) v.fade_start += now - suspended_at_;
  }
  follow_silence(was);
}

void SdlAudioOut::follow_silence(bool was_silent) {
  if (silent() == was_silent) return;
  if (silent()) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void SdlAudioOut::update() {
  const uint64_t now = SDL_GetTicks64();
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!playing(it->first, v)) {
      it = voices_.erase(it);
      continue;
    }
    if (v.fading && !silent()) {
      // Halfway through a fade from 0.2 to 0.8, t is 0.5 and the gain becomes 0.5. The divisor is
      // not zero, because set_gain() steps a fade only for a positive fade_ms.
      const double t =
          std::min(1.0, static_cast<double>(now - v.fade_start) / static_cast<double>(v.fade_ms));
      v.gain = v.fade_from + (v.fade_to - v.fade_from) * t;
      apply_gain(v, v.gain);
      v.fading = t < 1;
    }
    ++it;
  }
}

}  // namespace hp
