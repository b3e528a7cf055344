/*
 * Turns a JSON document into a Skeleton and computes poses from it. Loading parses the text and
 * walks it with a Loader, section by section, replacing the names of bones and slots by vector
 * indices and stopping at the first fault, whose message travels up in the loader's error field.
 * evaluate() looks up one animation, samples its tracks at a frame and multiplies each bone's
 * local transform onto its parent's, which works because loading puts parents first.
 * attachment_quad() then maps a region's rectangle through such a transform. The sampling code has
 * few checks of its own: it leans on the key lists being non-empty and strictly ascending, as the
 * Loader enforces.
 */
#include "runtime/skeleton.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include <nlohmann/json.hpp>

namespace hp {

// The columns of the matrix are the two axes, each scaled and then turned. With 90 degrees and
// scale 1 the fields come to a = 0, b = -1, c = 1, d = 0 (up to rounding), so the point (1, 0)
// lands at (x, y - 1), straight above the placement.
Affine Affine::placement(double x, double y, double degrees, double sx, double sy) {
  const double rad = degrees * std::numbers::pi / 180.0;
  const double cs = std::cos(rad), sn = std::sin(rad);
  // y grows down, so counterclockwise on screen turns +x towards -y.
  return {cs * sx, -sn * sx, sn * sy, cs * sy, x, y};
}

// The offset of `o` goes through this transform's linear part before this offset is added, so the
// order of the operands matters: a parent stands on the left. Scale 2 at (10, 0) times a move by
// (3, 0) gives tx = 2 * 3 + 10 = 16.
Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

// A linear search over the bones present so far. The loader calls it while the list is still
// growing, both to find duplicates and to accept only parents that are already in.
int Skeleton::bone_index(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int Skeleton::slot_index(const std::string& name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the map, so it holds only as long as the skeleton and that entry do.
const AtlasRegion* Skeleton::region(const std::string& name) const {
  auto it = regions.find(name);
  return it == regions.end() ? nullptr : &it->second;
}

const Animation* Skeleton::animation(const std::string& name) const {
  auto it = animations.find(name);
  return it == animations.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- loading

namespace {

using nlohmann::json;

std::string in_quotes(const std::string& s) {
  return "\"" + s + "\"";
}

// Reads the parsed document; the first fault is kept with the place it was found.
class Loader {
 public:
  std::string error;

  // Only the first message is kept, so a caller may report again without hiding the original
  // place. The constant false lets a check fail and return in one statement.
  bool fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }

  // An optional number (absent or null takes `def`).
  bool number(const json& o, const char* key, double def, double& out, const std::string& at) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
      out = def;
      return true;
    }
    // Integers and fractions both pass and become double; booleans and digits in a string do not.
    // `out` is left as it was on this path.
    if (!it->is_number()) return fail(at, in_quotes(key) + " must be a number");
    out = it->get<double>();
    return true;
  }

  // Only absence is a fault of its own here. The type check is left to number(), which reads a
  // null as the 0 passed to it.
  bool required_number(const json& o, const char* key, double& out, const std::string& at) {
    if (!o.contains(key)) return fail(at, "missing " + in_quotes(key));
    return number(o, key, 0, out, at);
  }

  // An optional string; null or absent gives "".
  bool string(const json& o, const char* key, std::string& out, const std::string& at) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
      // Clearing matters when the caller's string already holds something: afterwards empty means
      // that no value was given, which the callers test for.
      out.clear();
      return true;
    }
    if (!it->is_string()) return fail(at, in_quotes(key) + " must be a string or null");
    out = it->get<std::string>();
    return true;
  }

  // An absent, null or empty curve all arrive as an empty name and give linear.
  bool curve(const json& o, Curve& out, const std::string& at) {
    std::string name;
    if (!string(o, "curve", name, at)) return false;
    if (name.empty() || name == "linear")
      out = Curve::Linear;
    else if (name == "step")
      out = Curve::Step;
    else if (name == "ease")
      out = Curve::Ease;
    else
      return fail(at, "unknown curve " + in_quotes(name) + " (linear, step or ease)");
    return true;
  }

  // Fills the table that slots and attachment keys are checked against, so it has to run before
  // them. An empty object passes, and then only empty attachment names can be used.
  bool regions(const json& doc, Skeleton& sk) {
    auto it = doc.find("regions");
    if (it == doc.end() || !it->is_object()) return fail("regions", "missing or not an object");
    for (const auto& [name, r] : it->items()) {
      const std::string at = "regions." + name;
      if (!r.is_object()) return fail(at, "must be an object");
      AtlasRegion reg;
      if (!required_number(r, "x", reg.x, at) || !required_number(r, "y", reg.y, at) ||
          !required_number(r, "w", reg.w, at) || !required_number(r, "h", reg.h, at) ||
          !number(r, "ox", 0, reg.ox, at) || !number(r, "oy", 0, reg.oy, at))
        return false;
      // The origin is not limited: ox and oy may be negative or lie outside the rectangle, which
      // puts the picture away from its bone. The rectangle is not compared with the picture's
      // size, as the atlas is not opened here.
      if (reg.x < 0 || reg.y < 0 || reg.w <= 0 || reg.h <= 0)
        return fail(at, "needs x, y >= 0 and w, h > 0");
      sk.regions.emplace(name, reg);
    }
    return true;
  }

  // Appends one bone after resolving its parent among the earlier ones. This gives the rule
  // evaluate() depends on: a parent's index is smaller than its child's. In the list root, arm,
  // hand, a hand hanging on arm gets parent 1; a bone naming itself or a later bone fails, so no
  // cycle can form.
  bool bone(const json& b, size_t i, Skeleton& sk) {
    std::string at = "bones[" + std::to_string(i) + "]";
    if (!b.is_object()) return fail(at, "must be an object");
    BoneData bone;
    if (!string(b, "name", bone.name, at)) return false;
    if (bone.name.empty()) return fail(at, "needs a name");
    // From here on messages carry the bone's name next to its index.
    at += " " + in_quotes(bone.name);
    if (sk.bone_index(bone.name) >= 0) return fail(at, "defined twice");
    std::string parent;
    if (!string(b, "parent", parent, at)) return false;
    // Without a parent name the field keeps its -1, which marks a root.
    if (!parent.empty()) {
      bone.parent = sk.bone_index(parent);
      if (bone.parent < 0)
        return fail(
            at, "unknown parent " + in_quotes(parent) + " (parents come before their children)");
    }
    if (!number(b, "x", 0, bone.x, at) || !number(b, "y", 0, bone.y, at) ||
        !number(b, "rotation", 0, bone.rotation, at) ||
        !number(b, "scale_x", 1, bone.scale_x, at) || !number(b, "scale_y", 1, bone.scale_y, at))
      return false;
    sk.bones.push_back(std::move(bone));
    return true;
  }

  bool bones(const json& doc, Skeleton& sk) {
    auto it = doc.find("bones");
    // At least one bone is required, because every slot must hang on one; the slots array, in
    // contrast, may be empty.
    if (it == doc.end() || !it->is_array() || it->empty())
      return fail("bones", "missing, empty or not an array");
    for (size_t i = 0; i < it->size(); ++i)
      if (!bone((*it)[i], i, sk)) return false;
    return true;
  }

  bool role(const json& s, SlotRole& out, const std::string& at) {
    std::string name;
    if (!string(s, "role", name, at)) return false;
    if (name.empty() || name == "none")
      out = SlotRole::None;
    else if (name == "body")
      out = SlotRole::Body;
    else if (name == "cap")
      out = SlotRole::Cap;
    else if (name == "juice")
      out = SlotRole::Juice;
    else
      return fail(at, "unknown role " + in_quotes(name) + " (none, body, cap or juice)");
    return true;
  }

  // Appends one slot whose bone index is valid and whose attachment, if it has one, names a known
  // region. Code that draws a pose indexes the bones with slot.bone without checking it again.
  bool slot(const json& s, size_t i, Skeleton& sk) {
    std::string at = "slots[" + std::to_string(i) + "]";
    if (!s.is_object()) return fail(at, "must be an object");
    SlotData slot;
    if (!string(s, "name", slot.name, at)) return false;
    if (slot.name.empty()) return fail(at, "needs a name");
    at += " " + in_quotes(slot.name);
    if (sk.slot_index(slot.name) >= 0) return fail(at, "defined twice");
    std::string bone;
    if (!string(s, "bone", bone, at)) return false;
    // A slot without a bone needs no test of its own: its empty name matches nothing, since bones
    // with empty names are refused.
    slot.bone = sk.bone_index(bone);
    if (slot.bone < 0) return fail(at, "unknown bone " + in_quotes(bone));
    if (!string(s, "attachment", slot.attachment, at) || !role(s, slot.role, at) ||
        !number(s, "alpha", 1, slot.alpha, at))
      return false;
    if (!slot.attachment.empty() && !sk.region(slot.attachment))
      return fail(at, "unknown region " + in_quotes(slot.attachment));
    sk.slots.push_back(std::move(slot));
    return true;
  }

  // The array's order is kept, and with it the draw order and the indices that animations store.
  bool slots(const json& doc, Skeleton& sk) {
    auto it = doc.find("slots");
    if (it == doc.end() || !it->is_array()) return fail("slots", "missing or not an array");
    for (size_t i = 0; i < it->size(); ++i)
      if (!slot((*it)[i], i, sk)) return false;
    return true;
  }

  // A list of keys: each must be an object with a frame, frames ascending and not negative.
  // `read` fills the rest of one key.
  template <class Key, class Read>
  bool keys(const json& list, const std::string& at, std::vector<Key>& out, Read read) {
    // The samplers read keys[0] without a check, so a track that is present must have a key. An
    // empty vector can therefore stand for a track that is absent.
    if (!list.is_array() || list.empty()) return fail(at, "must be a non-empty array of keys");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string kat = at + "[" + std::to_string(i) + "]";
      const json& k = list[i];
      if (!k.is_object()) return fail(kat, "must be an object");
      Key key;
      if (!required_number(k, "frame", key.frame, kat)) return false;
      if (key.frame < 0) return fail(kat, "negative frame");
      // Strict order is what the binary search in key_before() needs, and it keeps the divisor in
      // locate() above zero. Frames 0, 10, 10 fail at the third key.
      if (!out.empty() && key.frame <= out.back().frame)
        return fail(kat, "key frames must be ascending");
      // The frame is already read and checked here, so `read` deals only with the other fields and
      // may refuse the key.
      if (!read(k, key, kat)) return false;
      out.push_back(std::move(key));
    }
    return true;
  }

  // `def` is the value of a key that gives none: the callers pass 0 for rotation, which is added,
  // and 1 for alpha.
  bool scalar_keys(const json& list, const std::string& at, double def,
                   std::vector<ScalarKey>& out) {
    return keys(list, at, out, [&](const json& k, ScalarKey& key, const std::string& kat) {
      return number(k, "value", def, key.value, kat) && curve(k, key.curve, kat);
    });
  }

  bool pair_keys(const json& list, const std::string& at, double def, std::vector<PairKey>& out) {
    return keys(list, at, out, [&](const json& k, PairKey& key, const std::string& kat) {
      return number(k, "x", def, key.x, kat) && number(k, "y", def, key.y, kat) &&
             curve(k, key.curve, kat);
    });
  }

  // An unknown track is a fault, so a misspelt name is reported and does not silently leave the
  // bone still. The defaults are the neutral values of each track: 0 for what is added, 1 for what
  // multiplies.
  bool bone_timeline(const json& t, const std::string& at, BoneTimeline& out) {
    if (!t.is_object()) return fail(at, "must be an object");
    for (const auto& [kind, list] : t.items()) {
      const std::string kat = at + "." + kind;
      bool ok = true;
      if (kind == "rotate")
        ok = scalar_keys(list, kat, 0, out.rotate);
      else if (kind == "translate")
        ok = pair_keys(list, kat, 0, out.translate);
      else if (kind == "scale")
        ok = pair_keys(list, kat, 1, out.scale);
      else
        ok = fail(kat, "unknown track (rotate, translate or scale)");
      if (!ok) return false;
    }
    return true;
  }

  bool slot_timeline(const json& t, const std::string& at, const Skeleton& sk, SlotTimeline& out) {
    if (!t.is_object()) return fail(at, "must be an object");
    for (const auto& [kind, list] : t.items()) {
      const std::string kat = at + "." + kind;
      bool ok = true;
      if (kind == "alpha") {
        ok = scalar_keys(list, kat, 1, out.alpha);
      } else if (kind == "attachment") {
        // No curve is read for these keys, since names cannot be blended. Each name that is not
        // empty is checked now, so a bad one shows up at load and not in the middle of an
        // animation.
        ok = keys(list, kat, out.attachment,
                  [&](const json& k, AttachmentKey& key, const std::string& a) {
                    if (!string(k, "name", key.name, a)) return false;
                    if (!key.name.empty() && !sk.region(key.name))
                      return fail(a, "unknown region " + in_quotes(key.name));
                    return true;
                  });
      } else {
        ok = fail(kat, "unknown track (attachment or alpha)");
      }
      if (!ok) return false;
    }
    return true;
  }

  bool animation(const json& a, const std::string& at, const Skeleton& sk, Animation& anim) {
    if (!a.is_object()) return fail(at, "must be an object");
    double frames = 0;
    if (!required_number(a, "frames", frames, at)) return false;
    // The length is checked as a double before the cast: 30.0 passes, 30.5 does not, and the upper
    // limit keeps the value well inside the range of int.
    if (frames < 1 || frames != std::floor(frames) || frames > 1e6)
      return fail(at, "\"frames\" must be a whole number of at least 1");
    anim.frames = static_cast<int>(frames);
    if (auto it = a.find("bones"); it != a.end()) {
      if (!it->is_object()) return fail(at + ".bones", "must be an object");
      for (const auto& [name, t] : it->items()) {
        const std::string bat = at + ".bones." + name;
        const int bone = sk.bone_index(name);
        if (bone < 0) return fail(bat, "unknown bone");
        // Indexing the map creates the timeline. Bones the animation does not mention get no
        // entry, and find_track() later gives null for them.
        if (!bone_timeline(t, bat, anim.bones[bone])) return false;
      }
    }
    if (auto it = a.find("slots"); it != a.end()) {
      if (!it->is_object()) return fail(at + ".slots", "must be an object");
      for (const auto& [name, t] : it->items()) {
        const std::string sat = at + ".slots." + name;
        const int slot = sk.slot_index(name);
        if (slot < 0) return fail(sat, "unknown slot");
        if (!slot_timeline(t, sat, sk, anim.slots[slot])) return false;
      }
    }
    return true;
  }

  // The whole section is optional; a skeleton without it can still show its setup pose.
  bool animations(const json& doc, Skeleton& sk) {
    auto it = doc.find("animations");
    if (it == doc.end()) return true;
    if (!it->is_object()) return fail("animations", "must be an object");
    for (const auto& [name, a] : it->items()) {
      Animation anim;
      if (!animation(a, "animations." + name, sk, anim)) return false;
      sk.animations.emplace(name, std::move(anim));
    }
    return true;
  }

  std::optional<Skeleton> skeleton(const json& doc) {
    if (!doc.is_object()) {
      fail("skeleton", "the document must be an object");
      return std::nullopt;
    }
    Skeleton sk;
    if (!string(doc, "atlas", sk.atlas, "atlas")) return std::nullopt;
    if (sk.atlas.empty()) {
      fail("atlas", "missing");
      return std::nullopt;
    }
    // Each section looks up names from those before it: slots need regions and bones, animations
    // need bones, slots and regions. The chain stops at the first failure, so no section runs on
    // half-filled tables.
    if (!regions(doc, sk) || !bones(doc, sk) || !slots(doc, sk) || !animations(doc, sk))
      return std::nullopt;
    return sk;
  }
};

}  // namespace

std::optional<Skeleton> load_skeleton_text(const std::string& text, std::string& error) {
  error.clear();
  // With exceptions turned off, malformed text comes back as a discarded value, which is tested
  // next.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "skeleton: not valid JSON";
    return std::nullopt;
  }
  Loader loader;
  // The loader checks every type before reading it; the catch is only a last guard so that
  // nothing from the JSON library ever leaves the loader.
  try {
    auto sk = loader.skeleton(doc);
    // On success this is empty, because each fault recorded in the loader also makes its result
    // empty.
    error = loader.error;
    return sk;
  } catch (const std::exception& e) {
    error = std::string("skeleton: ") + e.what();
    return std::nullopt;
  }
}

// Reads the whole file as bytes and leaves the rest to load_skeleton_text(), putting the path in
// front of its message. An empty file can be opened and is then reported as invalid JSON.
std::optional<Skeleton> load_skeleton_file(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto sk = load_skeleton_text(text.str(), error);
  if (!sk) error = file.string() + ": " + error;
  return sk;
}

// ---------------------------------------------------------------- pose evaluation

namespace {

// Bends the way t, between 0 and 1, from one key to the next. Step gives 0, so the samplers return
// the earlier key's value until the next key is reached. Ease at 0.25 gives 0.0625 * 2.5 =
// 0.15625, and at 0.5 exactly 0.5.
double shaped(Curve curve, double t) {
  switch (curve) {
    case Curve::Step:
      return 0;
    case Curve::Ease:
      return t * t * (3 - 2 * t);
    case Curve::Linear:
      break;
  }
  return t;
}

// The index of the last key at or before `frame` (0 before the first key).
template <class Key>
size_t key_before(const std::vector<Key>& keys, double frame) {
  // Finds the first key strictly later than `frame` and steps back one, so a frame exactly on a
  // key picks that key. With keys at 0, 10 and 20, frame 10 finds the key at 20 and gives index 1.
  const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                     [](double f, const Key& k) { return f < k.frame; });
  return next == keys.begin() ? 0 : static_cast<size_t>(next - keys.begin()) - 1;
}

// Where `frame` falls among `keys`: the key before it and how far (shaped by that key's curve)
// it is towards the next; the way is 0 before the first key and past the last.
template <class Key>
std::pair<size_t, double> locate(const std::vector<Key>& keys, double frame) {
  const size_t i = key_before(keys, frame);
  // The first test covers frames before the first key or right on a key; the second keeps keys[i +
  // 1] inside the vector. `keys` must not be empty, which the callers make sure of.
  if (frame <= keys[i].frame || i + 1 == keys.size()) return {i, 0};
  // Between keys at 10 and 20, frame 14 gives t = 0.4.
  const double t = (frame - keys[i].frame) / (keys[i + 1].frame - keys[i].frame);
  return {i, shaped(keys[i].curve, t)};
}

double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

double sample(const std::vector<ScalarKey>& keys, double frame, bool angle) {
  const auto [i, t] = locate(keys, frame);
  // Besides holding the value, this return guards the next line: past the last key t is 0 and
  // there is no keys[i + 1].
  if (t == 0) return keys[i].value;
  double delta = keys[i + 1].value - keys[i].value;
  // Brings the difference into -180 to 180. From 350 to 10 it is -340, which becomes 20, so
  // halfway gives 360, the same direction as 0. A full turn from 0 to 360 becomes 0 and does not
  // move; it takes keys in between.
  if (angle) delta = std::remainder(delta, 360.0);
  return keys[i].value + delta * t;
}

Point2 sample(const std::vector<PairKey>& keys, double frame) {
  const auto [i, t] = locate(keys, frame);
  if (t == 0) return {keys[i].x, keys[i].y};
  return {lerp(keys[i].x, keys[i + 1].x, t), lerp(keys[i].y, keys[i + 1].y, t)};
}

// The result refers to the name inside the key, so it lives as long as the key list.
const std::string& sample(const std::vector<AttachmentKey>& keys, double frame) {
  return keys[key_before(keys, frame)].name;
}

// Combines the setup values with whichever tracks exist; a null timeline or an empty track leaves
// its part of the setup alone. A setup rotation of 30 with a sampled 15 gives 45, and a setup
// scale of 2 with a sampled 0.5 gives 1.
Affine bone_local(const BoneData& b, const BoneTimeline* t, double frame) {
  double x = b.x, y = b.y, rot = b.rotation, sx = b.scale_x, sy = b.scale_y;
  if (t) {
    if (!t->rotate.empty()) rot += sample(t->rotate, frame, true);
    if (!t->translate.empty()) {
      const Point2 p = sample(t->translate, frame);
      x += p.x;
      y += p.y;
    }
    if (!t->scale.empty()) {
      const Point2 s = sample(t->scale, frame);
      sx *= s.x;
      sy *= s.y;
    }
  }
  return Affine::placement(x, y, rot, sx, sy);
}

// Accepts a null map, so evaluate() can run the same loops with and without an animation.
template <class T>
const T* find_track(const std::map<int, T>* tracks, int index) {
  if (!tracks) return nullptr;
  auto it = tracks->find(index);
  return it == tracks->end() ? nullptr : &it->second;
}

}  // namespace

// Makes one transform per bone and one entry per slot, in the skeleton's own order, so the
// skeleton's indices fit the pose.
Pose evaluate(const Skeleton& sk, const std::string& animation, double frame) {
  const Animation* anim = sk.animation(animation);
  Pose pose;
  pose.bones.reserve(sk.bones.size());
  for (size_t i = 0; i < sk.bones.size(); ++i) {
    const BoneData& b = sk.bones[i];
    const Affine local =
        bone_local(b, find_track(anim ? &anim->bones : nullptr, static_cast<int>(i)), frame);
    // Parents come first, so theirs is already in place.
    pose.bones.push_back(b.parent >= 0 ? pose.bones[b.parent] * local : local);
  }
  pose.slots.reserve(sk.slots.size());
  for (size_t i = 0; i < sk.slots.size(); ++i) {
    // Starts from the setup and is overwritten only by tracks that have keys. Alpha is passed on
    // as sampled, not limited to 0 to 1.
    SlotPose sp{sk.slots[i].attachment, sk.slots[i].alpha};
    if (const SlotTimeline* t = find_track(anim ? &anim->slots : nullptr, static_cast<int>(i))) {
      if (!t->attachment.empty()) sp.attachment = sample(t->attachment, frame);
      if (!t->alpha.empty()) sp.alpha = sample(t->alpha, frame, false);
    }
    pose.slots.push_back(std::move(sp));
  }
  return pose;
}

// Measures the rectangle from its origin and sends only those positions through `m`; u and v stay
// plain atlas pixels, so turning or mirroring never changes which part of the picture is used. A
// 64 by 80 region with origin (32, 70) spans -32 to 32 across and -70 to 10 down.
std::array<QuadCorner, 4> attachment_quad(const Affine& m, const AtlasRegion& r) {
  const double left = -r.ox, top = -r.oy, right = r.w - r.ox, bottom = r.h - r.oy;
  const auto corner = [&](double x, double y, double u, double v) {
    const Point2 p = m.apply({x, y});
    return QuadCorner{p.x, p.y, u, v};
  };
  return {corner(left, top, r.x, r.y), corner(right, top, r.x + r.w, r.y),
          corner(right, bottom, r.x + r.w, r.y + r.h), corner(left, bottom, r.x, r.y + r.h)};
}

}  // namespace hp
