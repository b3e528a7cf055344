/*
 * Times each sound by a frame counter the caller owns and passes starts, stops, gains and pauses
 * on to an output that may be absent. load_catalogue fills assets_ with checked entries; play and
 * play_file then add a Voice under a fresh id, the handle for stopping, fading and asking about
 * it. Whether a voice still plays follows from its start frame, its length in frames and the pause
 * state, without asking the output. tick has to run as frames pass, since a voice that has run out
 * stays in voices_ until tick or a stop removes it.
 */
#include "runtime/audio.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "runtime/platform.h"
#include "runtime/trace.h"

namespace hp {

namespace {
// Frames per second, which turns lengths in seconds into frames: 1.25 s is 37.5 frames, so a sound
// started on frame 0 still plays on frame 37 and is over on frame 38.
constexpr double kFps = 30.0;
}

const char* sound_kind_name(SoundKind k) {
  switch (k) {
    case SoundKind::Voice: return "voice";
    case SoundKind::Music: return "music";
    case SoundKind::Effect: break;
  }
  return "effect";
}

std::optional<SoundAsset> read_sound_entry(const std::string& name, const nlohmann::json& entry,
                                           std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return std::nullopt;
  }
  const auto file = entry.find("file");
  // The type is tested before the text is read, because get<std::string> throws on a value of
  // another type.
  if (file == entry.end() || !file->is_string() || file->get<std::string>().empty()) {
    problem = "has no \"file\" text";
    return std::nullopt;
  }
  // The catalogue names files of the game's own data, never anything outside it.
  const std::filesystem::path rel(file->get<std::string>());
  // The test goes by path component: "a/../b.ogg" is refused although it would stay inside, while
  // "a..b.ogg" passes. has_root_name also catches a drive-relative path such as "C:x.ogg" on
  // Windows, which is_absolute does not.
  if (rel.is_absolute() || rel.has_root_name() ||
      std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; })) {
    problem = "names a file outside the game's data";
    return std::nullopt;
  }
  SoundAsset a;
  a.name = name;
  a.file = rel;
  if (const auto length = entry.find("length"); length != entry.end()) {
    if (!length->is_number() || *length < 0 || *length > kMaxSoundSeconds) {
      problem = "\"length\" must be a number of seconds from 0 to " +
                std::to_string(static_cast<int>(kMaxSoundSeconds));
      return std::nullopt;
    }
    a.length = length->get<double>();
  }
  const auto kind = entry.find("kind");
  // A "kind" that is not text becomes the empty string here and is refused below; a missing one
  // passes and ends as an effect.
  const std::string kind_text = kind != entry.end() && kind->is_string() ? kind->get<std::string>() : "";
  if (kind != entry.end() && kind_text != "effect" && kind_text != "voice" && kind_text != "music") {
    problem = "\"kind\" must be \"effect\", \"voice\" or \"music\"";
    return std::nullopt;
  }
  a.kind = kind_text == "voice" ? SoundKind::Voice
           : kind_text == "music" ? SoundKind::Music
                                  : SoundKind::Effect;
  return a;
}

std::vector<std::string> Audio::load_catalogue(const std::filesystem::path& data_dir) {
  const auto file = data_dir / "sound" / "sounds.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) return {"sound catalogue missing: " + file.string()};
  // With exceptions turned off, broken JSON gives a discarded value, which is not an object and so
  // fails the next check.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return {"sound catalogue is not a JSON object: " + file.string()};
  std::vector<std::string> problems;
  for (const auto& [name, entry] : j.items()) {
    std::string problem;
    std::optional<SoundAsset> a = read_sound_entry(name, entry, problem);
    if (!a) {
      // Left out: the game then treats the sound as one it does not have.
      problems.push_back("sound catalogue " + file.string() + ": \"" + name + "\" " + problem +
                         "; left out");
      continue;
    }
    // Joined only after the entry was checked: with an absolute right-hand side, operator/ would
    // drop data_dir.
    a->file = data_dir / a->file;
    add_asset(std::move(*a));
  }
  return problems;
}

void Audio::add_asset(SoundAsset asset) {
  std::string name = asset.name;
  assets_[name] = std::move(asset);
}

const SoundAsset* Audio::asset(const std::string& name) const {
  auto it = assets_.find(name);
  return it == assets_.end() ? nullptr : &it->second;
}

SoundId Audio::play(const std::string& name, int priority, bool loop) {
  auto it = assets_.find(name);
  if (it == assets_.end()) return kNoSound;
  SoundAsset& a = it->second;
  const SoundId id = next_id_++;
  if (out_) {
    if (a.kind == SoundKind::Music) {
      out_->start_stream(id, a.file, loop, 1.0);
    } else {
      // Sounds are prepared on first use, so memory holds only what has been heard.
      if (!a.loaded) a.loaded = out_->load(a.name, a.file);
      // While load gives false the sound is not started but is timed as usual, and the next play
      // tries to load it again.
      if (a.loaded) out_->start(id, a.name, loop, 1.0, priority);
    }
  }
  Voice v;
  v.asset = name;
  v.start_frame = *frame_;
  v.frames = a.length * kFps;
  v.loop = loop;
  v.priority = priority;
  voices_[id] = v;
  if (trace_ && trace_->enabled())
    trace_->write(*frame_, "sound", {{"asset", name}, {"kind", sound_kind_name(a.kind)}});
  return id;
}

SoundId Audio::play_file(const std::string& asset, const std::filesystem::path& file,
                         SoundKind kind, int priority, bool loop, const std::string& label) {
  // Read before an id is taken. The length is kept in the voice, so the name need not be in the
  // catalogue.
  const std::optional<double> len = ogg_length_seconds(file);
  if (!len) return kNoSound;
  const SoundId id = next_id_++;
  if (out_) out_->start_stream(id, file, loop, 1.0);
  Voice v;
  v.asset = asset;
  v.start_frame = *frame_;
  v.frames = *len * kFps;
  v.loop = loop;
  v.priority = priority;
  voices_[id] = v;
  if (trace_ && trace_->enabled())
    trace_->write(*frame_, "sound",
                  {{"asset", asset}, {"kind", sound_kind_name(kind)}, {"file", label.empty() ? file.string() : label}});
  return id;
}

double Audio::elapsed(const Voice& v) const {
  // While paused the clock is held at the frame the pause began on, however far the counter moves.
  const int64_t now = paused_ ? paused_at_ : *frame_;
  return static_cast<double>(now - v.start_frame);
}

bool Audio::is_playing(SoundId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  // The exact opposite of the removal test in tick, so a voice that has run out reads as not
  // playing even before tick drops it.
  return v.loop || elapsed(v) < v.frames;
}

bool Audio::asset_playing(const std::string& asset) const {
  for (const auto& [id, v] : voices_)
    if (v.asset == asset && is_playing(id)) return true;
  return false;
}

void Audio::trace_stop(const Voice& v) {
  if (!trace_ || !trace_->enabled()) return;
  const SoundAsset* a = asset(v.asset);
  // A name without a catalogue entry, which play_file accepts, is traced as a voice.
  trace_->write(*frame_, "sound_stop",
                {{"asset", v.asset}, {"kind", sound_kind_name(a ? a->kind : SoundKind::Voice)}});
}

void Audio::stop(SoundId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  if (is_playing(id)) trace_stop(it->second);
  if (out_) out_->stop(id);
  voices_.erase(it);
}

void Audio::stop_asset(const std::string& asset) {
  // The ids are gathered first because stop erases from voices_, which would invalidate the
  // iterator of a loop over it.
  std::vector<SoundId> ids;
  for (const auto& [id, v] : voices_)
    if (v.asset == asset) ids.push_back(id);
  for (SoundId id : ids) stop(id);
}

void Audio::stop_all() {
  std::vector<SoundId> ids;
  for (const auto& [id, v] : voices_) ids.push_back(id);
  for (SoundId id : ids) stop(id);
}

void Audio::fade(SoundId id, double gain, double ms) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // Traced only on the step from audible to silent, so a second fade to 0 adds no line. The voice
  // itself stays in voices_ and keeps its time.
  if (gain <= 0 && v.gain > 0 && is_playing(id)) trace_stop(v);
  // The target is stored at once; the gradual change is left to the output, so gain() gives the
  // target during a fade.
  v.gain = gain;
  if (out_) out_->set_gain(id, gain, static_cast<int>(ms));
}

void Audio::set_gain(SoundId id, double gain) { fade(id, gain, 0); }

double Audio::gain(SoundId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0 : it->second.gain;
}

double Audio::voice_length(SoundId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0 : it->second.frames / kFps;
}

double Audio::length(const std::string& name) const {
  const SoundAsset* a = asset(name);
  return a ? a->length : 0;
}

void Audio::pause_all() {
  // A second call must not move paused_at_ forward, or the time already spent paused would count
  // as played.
  if (paused_) return;
  paused_ = true;
  paused_at_ = *frame_;
  if (out_) out_->pause_all(true);
}

void Audio::resume_all() {
  if (!paused_) return;
  paused_ = false;
  // Time stood still while paused: every sound's start moves on by the pause.
  const int64_t pause = *frame_ - paused_at_;
  // Started on 40, paused on 100 and resumed on 160, a sound gets start 100: 60 frames elapsed, as
  // when the pause began.
  for (auto& [id, v] : voices_) v.start_frame += pause;
  if (out_) out_->pause_all(false);
}

void Audio::tick() {
  if (paused_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    const Voice& v = it->second;
    if (!v.loop && elapsed(v) >= v.frames) {
      if (out_) out_->stop(it->first);
      // erase returns the next iterator, so only the other branch advances.
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::string> Audio::playing_assets() const {
  std::vector<std::string> out;
  for (const auto& [id, v] : voices_)
    if (is_playing(id)) out.push_back(v.asset);
  return out;
}

}  // namespace hp
