#pragma once
// The audio API. Sound assets are looked up by name (`fx_button`, `en_gc_red`) in the data's
// sound catalogue. The runtime keeps every sound's timing itself: a sound plays for its real
// length counted in frames from its start, in the window and headless alike, so callbacks that
// wait for a sound's end arrive on the same frames everywhere. The output only makes it heard.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hp {

class AudioOut;
class Trace;

enum class SoundKind { Voice, Effect, Music };
const char* sound_kind_name(SoundKind k);

struct SoundAsset {
  std::string name;
  std::filesystem::path file;  // absolute
  double length = 0;           // seconds
  SoundKind kind = SoundKind::Effect;
  bool loaded = false;         // prepared in the output
};

using SoundId = int64_t;
inline constexpr SoundId kNoSound = -1;

// The longest sound the catalogue may describe; music is under two minutes.
inline constexpr double kMaxSoundSeconds = 3600;

// One entry of the sound catalogue, its file relative to the data directory: "file" a relative
// path inside the data, "length" (optional, seconds) from 0 to kMaxSoundSeconds, "kind"
// (optional) one of effect, voice, music. nullopt with the problem otherwise.
std::optional<SoundAsset> read_sound_entry(const std::string& name, const nlohmann::json& entry,
                                           std::string& problem);

class Audio {
 public:
  Audio(AudioOut* out, Trace* trace, const int64_t* frame) : out_(out), trace_(trace), frame_(frame) {}

  // Reads the catalogue "sound/sounds.json" of a data directory:
  // {"name": {"file": "sound/x.ogg", "length": 1.25, "kind": "effect"}, ...}
  // Returns what was wrong with it: a missing or malformed file, or entries that were left out
  // (see read_sound_entry); empty when all is well.
  std::vector<std::string> load_catalogue(const std::filesystem::path& data_dir);
  void add_asset(SoundAsset asset);
  bool has(const std::string& asset) const { return assets_.count(asset) > 0; }
  const SoundAsset* asset(const std::string& name) const;

  // Starts a built-in sound; kNoSound when the asset is unknown. Music assets are streamed.
  SoundId play(const std::string& asset, int priority, bool loop);
  // Plays an OGG file (a language pack's line) as a stream; `asset` is the name asked for and
  // `label` the file's name in the trace ("packs/de/gc_red.ogg"; the path itself when empty).
  // kNoSound when the file is missing or is not an OGG file with a length.
  SoundId play_file(const std::string& asset, const std::filesystem::path& file, SoundKind kind,
                    int priority, bool loop, const std::string& label = "");
  bool is_playing(SoundId id) const;
  // True while any sound of the asset plays.
  bool asset_playing(const std::string& asset) const;
  void stop(SoundId id);
  void stop_asset(const std::string& asset);
  void stop_all();
  // Fades to `gain` over `ms` milliseconds; a fade to 0 counts as stopping it (traced).
  void fade(SoundId id, double gain, double ms);
  void set_gain(SoundId id, double gain);
  double gain(SoundId id) const;
  // Length in seconds of a playing sound (a stream's own length); 0 when it is not known.
  double voice_length(SoundId id) const;
  // Length in seconds of an asset; 0 when unknown.
  double length(const std::string& asset) const;
  void pause_all();
  void resume_all();
  bool paused() const { return paused_; }

  // Called by the world once a frame: sounds whose time is over end (silently, untraced).
  void tick();
  // Everything playing, for the state answer.
  std::vector<std::string> playing_assets() const;

 private:
  struct Voice {
    std::string asset;
    int64_t start_frame = 0;
    double frames = 0;  // length in frames; <= 0 for an unknown length
    bool loop = false;
    int priority = 0;
    double gain = 1;
    double fade_to = -1;
    int64_t fade_end_frame = 0;
  };
  double elapsed(const Voice& v) const;
  void trace_stop(const Voice& v);

  AudioOut* out_;
  Trace* trace_;
  const int64_t* frame_;
  std::map<std::string, SoundAsset> assets_;
  std::map<SoundId, Voice> voices_;
  SoundId next_id_ = 1;
  bool paused_ = false;
  int64_t paused_at_ = 0;
};

// The length in seconds of an Ogg Vorbis file from its headers and last page; nullopt when the
// file is not one.
std::optional<double> ogg_length_seconds(const std::filesystem::path& file);

}  // namespace hp
