/*
 * Turns picture files, raw pixels and backend textures into Image records under fresh ids, and
 * holds them until they are released. A picture is first sized in room units, then given opacity
 * flags at that resolution, and then its box is computed, an order that matters because the flags
 * and the box depend on the size. Sprites also pass through a cache by name, whose entries point
 * at ids in the image table and must be dropped with them. The frames of a strip share one
 * texture, so freeing goes through frame 0 alone.
 */
#include "runtime/image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "runtime/platform.h"

namespace hp {

namespace {

// The opaque part of a picture, over all its frames; the whole picture when nothing is known.
void compute_bbox(Image& img) {
  // The box starts inside out, so the first opaque pixel sets all four edges; r still at -1
  // afterwards means no opaque pixel was found.
  int l = img.width, t = img.height, r = -1, b = -1;
  bool known = false;
  for (const ImageFrame& f : img.frames) {
    // A frame without flags of the full size has unknown opacity and takes no part in the box.
    if (f.alpha.size() != static_cast<size_t>(img.width) * img.height) continue;
    known = true;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (f.alpha[static_cast<size_t>(y) * img.width + x] > 0) {
          l = std::min(l, x);
          r = std::max(r, x);
          t = std::min(t, y);
          b = std::max(b, y);
        }
  }
  // Edges are inclusive: a picture 32 units wide gets 0 to 31. The max keeps an empty picture from
  // getting -1.
  if (!known || r < 0) {
    img.bbox_left = img.bbox_top = 0;
    img.bbox_right = std::max(0, img.width - 1);
    img.bbox_bottom = std::max(0, img.height - 1);
    return;
  }
  img.bbox_left = l;
  img.bbox_top = t;
  img.bbox_right = r;
  img.bbox_bottom = b;
}

// The same from the loaded picture's own alpha bytes (a strip of frames side by side, `stride`
// pixels a row): one pass over plain bytes, which matters for large pictures.
void compute_bbox(Image& img, const std::vector<uint8_t>& alpha, int stride) {
  // The modulo below needs a width above 0, and the row pointers need a full alpha plane.
  // Otherwise the box comes from the frames' own flags.
  if (alpha.size() != static_cast<size_t>(stride) * img.height || img.width <= 0) {
    compute_bbox(img);
    return;
  }
  int l = img.width, t = img.height, r = -1, b = -1;
  for (int y = 0; y < img.height; ++y) {
    const uint8_t* row = alpha.data() + static_cast<size_t>(y) * stride;
    // Walks the whole strip row and folds each column into frame coordinates: with 32-wide frames,
    // column 40 is column 8 of the second frame.
    for (int x = 0; x < stride; ++x) {
      if (row[x] == 0) continue;
      const int fx = x % img.width;  // the same pixel of every frame
      l = std::min(l, fx);
      r = std::max(r, fx);
      t = std::min(t, y);
      b = std::max(b, y);
    }
  }
  if (r < 0) {
    compute_bbox(img);  // nothing opaque: the whole picture
    return;
  }
  img.bbox_left = l;
  img.bbox_top = t;
  img.bbox_right = r;
  img.bbox_bottom = b;
}

// A size in room units from a size in pixels at `density` pixels a unit.
int units_of(int pixels, double density) {
  // Rounds to the nearest unit, so 3 pixels at density 2 give 2 units. The minimum of 1 matters
  // because callers divide by the result: 1 pixel at density 4 would otherwise round to 0.
  return std::max(1, static_cast<int>(std::lround(pixels / density)));
}

// A picture's density as a number above 0 from its metadata (1 when it gives none).
double density_of(const nlohmann::json& j) {
  // Text that failed to parse arrives here as a discarded value, which is not an object, and so
  // also gives 1.
  if (!j.is_object() || !j.contains("density") || !j["density"].is_number()) return 1;
  const double d = j["density"].get<double>();
  return d > 0 && std::isfinite(d) ? d : 1;
}

// The opaque flags of one frame (at `px_x` in a strip `stride` pixels wide) at unit
// resolution: a unit is opaque when any pixel it covers is (or, for a picture of fewer pixels
// than units, the pixel it lies in).
std::vector<bool> unit_alpha(const std::vector<uint8_t>& alpha, int stride, int px_x, int px_w,
                             int px_h, int w, int h) {
  std::vector<bool> out(static_cast<size_t>(w) * h);
  // An empty result means unknown opacity, which compute_bbox skips, unlike a full set of false
  // flags.
  if (alpha.size() != static_cast<size_t>(stride) * px_h) return {};
  // With more units than pixels, going through pixels would leave units unset, so each unit looks
  // up its pixel instead: for 10 pixels over 20 units, unit 7 reads pixel 7 * 10 / 20 = 3.
  if (w > px_w || h > px_h) {
    for (int uy = 0; uy < h; ++uy)
      for (int ux = 0; ux < w; ++ux)
        out[static_cast<size_t>(uy) * w + ux] =
            alpha[static_cast<size_t>(uy * px_h / h) * stride + px_x + ux * px_w / w] != 0;
    return out;
  }
  // Otherwise each opaque pixel marks the unit it falls in. For 5 pixels over 3 units, pixels 0
  // and 1 go to unit 0, 2 and 3 to unit 1, and 4 to unit 2.
  for (int py = 0; py < px_h; ++py) {
    const int uy = std::min(h - 1, py * h / px_h);
    const uint8_t* row = alpha.data() + static_cast<size_t>(py) * stride + px_x;
    for (int px = 0; px < px_w; ++px)
      if (row[px]) out[static_cast<size_t>(uy) * w + std::min(w - 1, px * w / px_w)] = true;
  }
  return out;
}

// Sizes `img` in units for a picture of px_w x px_h pixels a frame at `density`.
void set_units(Image& img, int px_w, int px_h, double density) {
  if (density == 1) {
    img.width = px_w;
    img.height = px_h;
    return;
  }
  img.width = units_of(px_w, density);
  img.height = units_of(px_h, density);
  // The density is taken again from the rounded width, so that width times density gives back the
  // pixel width: 101 pixels at density 2 become 51 units at about 1.98. Callers test this stored
  // value, not the one they asked for.
  img.density = static_cast<double>(px_w) / img.width;
}

}  // namespace

// Frees the textures of built-in and run-time images alike, so the platform has to outlive the
// store.
ImageStore::~ImageStore() {
  if (!platform_) return;
  for (auto& [id, img] : images_)
    if (img.owns_texture && !img.frames.empty()) platform_->free_texture(img.frames[0].texture);
}

// Ids only count up and are not handed out again, so an id kept after its image was released
// cannot reach a newer image.
ImageId ImageStore::insert(Image img) {
  const ImageId id = next_id_++;
  images_.emplace(id, std::move(img));
  return id;
}

// The cached id is checked against the image table before use. A name that failed to load is
// cached with the placeholder's id, so later requests return it without reading files or logging
// again.
ImageId ImageStore::sprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end() && exists(it->second)) return it->second;
  if (!platform_) return kNoImage;
  std::string problem;
  const ImageId id = load_sprite(name, problem);
  if (id != kNoImage) {
    sprites_[name] = id;
    return id;
  }
  // A damaged or missing built-in picture is reported once and the placeholder stands in, so
  // whatever wears it (a button) is still drawn and still answers touches.
  const bool placeholder = name == kPlaceholderSprite;
  if (log_)
    log_("sprite " + name + ": " + problem +
         (placeholder ? "" : "; " + std::string(kPlaceholderSprite) + " stands in"));
  // Ends the recursion: the placeholder cannot stand in for itself.
  if (placeholder) return kNoImage;
  const ImageId gear = sprite(kPlaceholderSprite);
  if (gear != kNoImage) sprites_[name] = gear;
  return gear;
}

// Checks the members in order and stops at the first bad one, with its reason in `problem`.
// Members left out keep the SpriteStrip defaults, and unknown ones are ignored.
std::optional<SpriteStrip> read_sprite_strip(const std::string& text, int picture_w,
                                             int picture_h, std::string& problem) {
  // With exceptions turned off, malformed text yields a discarded value, which the object test
  // below refuses.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    problem = "its description is not a JSON object";
    return std::nullopt;
  }
  SpriteStrip strip;
  if (const auto f = j.find("frames"); f != j.end()) {
    // A number written as 2.0 is refused too, since the parser stores it as floating point. The
    // range is checked before the conversion to int, so a huge number cannot wrap.
    if (!f->is_number_integer() || *f < 1 || *f > kMaxSpriteFrames) {
      problem = "\"frames\" must be a whole number from 1 to " + std::to_string(kMaxSpriteFrames);
      return std::nullopt;
    }
    strip.frames = f->get<int>();
  }
  // Guarantees at least one pixel column for each frame, so the frame width computed below is not
  // 0.
  if (strip.frames > picture_w) {
    problem = std::to_string(strip.frames) + " frames do not fit in a picture " +
              std::to_string(picture_w) + " pixels wide";
    return std::nullopt;
  }
  if (const auto d = j.find("density"); d != j.end()) {
    if (!d->is_number() || *d <= 0 || *d > kMaxSpriteDensity) {
      problem = "\"density\" must be a number above 0 and at most " +
                std::to_string(static_cast<int>(kMaxSpriteDensity));
      return std::nullopt;
    }
    strip.density = d->get<double>();
  }
  const int frame_w = picture_w / strip.frames;
  const auto origin = [&](const char* key, double size, double& out) {
    const auto o = j.find(key);
    if (o == j.end()) return true;
    // An origin may lie a little outside its picture (a shadow's centre), never far away.
    if (!o->is_number() || *o < -size || *o > 2 * size) {
      problem = std::string("\"") + key + "\" must be a number within the picture";
      return false;
    }
    out = o->get<double>();
    return true;
  };
  if (!origin("xorigin", frame_w, strip.xorigin) || !origin("yorigin", picture_h, strip.yorigin))
    return std::nullopt;
  return strip;
}

// The texture belongs to this function until insert() stores the image, so each failure after
// loading has to free it.
ImageId ImageStore::load_sprite(const std::string& name, std::string& problem) {
  const auto png = data_dir_ / "sprites" / (name + ".png");
  auto loaded = platform_->load_image(png);
  if (!loaded || loaded->width <= 0 || loaded->height <= 0) {
    problem = "sprites/" + name + ".png is missing or is not a picture";
    if (loaded) platform_->free_texture(loaded->texture);
    return kNoImage;
  }
  SpriteStrip strip;
  std::ifstream meta(data_dir_ / "sprites" / (name + ".json"), std::ios::binary);
  // A sprite without a description file is a single frame at density 1 with its origin at 0, 0;
  // only a file that exists and is bad fails the sprite.
  if (meta) {
    std::ostringstream text;
    text << meta.rdbuf();
    std::optional<SpriteStrip> read =
        read_sprite_strip(text.str(), loaded->width, loaded->height, problem);
    if (!read) {
      problem = "sprites/" + name + ".json: " + problem;
      platform_->free_texture(loaded->texture);
      return kNoImage;
    }
    strip = *read;
  }
  const int frames = strip.frames;
  Image img;
  img.name = name;
  // Makes release() leave the image alone; unload_sprite() is the way to drop it.
  img.builtin = true;
  const int px_w = loaded->width / frames;
  set_units(img, px_w, loaded->height, strip.density);
  img.xorigin = strip.xorigin;
  img.yorigin = strip.yorigin;
  for (int i = 0; i < frames; ++i) {
    ImageFrame f;
    f.texture = loaded->texture;
    // Each frame is a window into the shared texture: three frames of 32 pixels start at 0, 32 and
    // 64.
    f.x = i * px_w;
    f.tex_w = loaded->width;
    f.tex_h = loaded->height;
    if (img.density != 1) {
      f.w = px_w;
      f.h = loaded->height;
      f.alpha = unit_alpha(loaded->alpha, loaded->width, f.x, px_w, loaded->height, img.width,
                           img.height);
    } else if (loaded->alpha.size() == static_cast<size_t>(loaded->width) * loaded->height) {
      // One unit is one pixel here, so the frame's columns are copied straight out of the strip,
      // starting at f.x. When the loader gave no full alpha plane, the flags stay empty.
      f.alpha.resize(static_cast<size_t>(img.width) * img.height);
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
          f.alpha[static_cast<size_t>(y) * img.width + x] =
              loaded->alpha[static_cast<size_t>(y) * loaded->width + f.x + x] > 0;
    }
    img.frames.push_back(std::move(f));
  }
  // The loaded alpha is in pixels while the box is in units, so the direct pass works only when
  // the two match.
  if (img.density != 1)
    compute_bbox(img);
  else
    compute_bbox(img, loaded->alpha, loaded->width);
  return insert(std::move(img));
}

ImageId ImageStore::load_file(const std::string& rel_path) {
  if (!platform_) return kNoImage;
  // Only files of the game's data: no absolute paths, nothing that leaves the folder.
  const std::filesystem::path rel(rel_path);
  if (rel_path.empty() || rel.is_absolute()) return kNoImage;
  // Any ".." part refuses the path, even one such as "a/../b.png" that would stay inside the
  // folder.
  for (const auto& part : rel)
    if (part == "..") return kNoImage;
  return load_picture(data_dir_ / rel, rel_path);
}

ImageId ImageStore::load_path(const std::filesystem::path& file) {
  if (!platform_ || file.empty()) return kNoImage;
  return load_picture(file, file.string());
}

// Both callers have checked the platform. Unlike a sprite, a picture with a missing or unusable
// description still loads, at density 1.
ImageId ImageStore::load_picture(const std::filesystem::path& file, const std::string& name) {
  auto loaded = platform_->load_image(file);
  if (!loaded) return kNoImage;
  double density = 1;
  if (std::ifstream meta{std::filesystem::path(file).replace_extension(".json")})
    density = density_of(nlohmann::json::parse(meta, nullptr, false));
  Image img;
  img.name = name;
  set_units(img, loaded->width, loaded->height, density);
  ImageFrame f;
  f.texture = loaded->texture;
  f.tex_w = loaded->width;
  f.tex_h = loaded->height;
  if (img.density != 1) {
    f.w = loaded->width;
    f.h = loaded->height;
    f.alpha = unit_alpha(loaded->alpha, loaded->width, 0, loaded->width, loaded->height, img.width,
                         img.height);
  } else
    f.alpha.assign(loaded->alpha.begin(), loaded->alpha.end());
  img.frames.push_back(std::move(f));
  if (img.density != 1)
    compute_bbox(img);
  else
    compute_bbox(img, loaded->alpha, loaded->width);
  return insert(std::move(img));
}

// On success the image owns the texture and frees it on release. When kNoImage comes back, nothing
// was taken over. No alpha is known, so the box is the whole picture.
ImageId ImageStore::adopt(TextureId texture, const std::string& name) {
  if (texture == kNoTexture || !platform_) return kNoImage;
  int w = 0, h = 0;
  platform_->texture_size(texture, w, h);
  Image img;
  img.name = name;
  img.width = w;
  img.height = h;
  ImageFrame f;
  f.texture = texture;
  f.tex_w = w;
  f.tex_h = h;
  img.frames.push_back(std::move(f));
  compute_bbox(img);
  return insert(std::move(img));
}

ImageId ImageStore::from_pixels(int w, int h, std::span<const uint8_t> rgba,
                                const std::string& name, double density) {
  // Sizes are tested for being positive before they are multiplied as unsigned values. The length
  // test keeps the alpha reads below within the buffer; extra bytes are ignored.
  if (!platform_ || w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4)
    return kNoImage;
  const ImageId id = adopt(platform_->create_texture(w, h, rgba), name);
  // adopt() has sized the image in pixels without opacity, so size, flags and box are set again
  // here. If the texture could not be made, the id is kNoImage and this block is skipped.
  if (Image* img = get_mut(id)) {
    std::vector<uint8_t> opaque(static_cast<size_t>(w) * h);
    // Alpha is the fourth byte of each pixel: pixel 2 reads byte 11.
    for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = rgba[i * 4 + 3] > 0;
    set_units(*img, w, h, density > 0 && std::isfinite(density) ? density : 1);
    if (img->density != 1) {
      img->frames[0].w = w;
      img->frames[0].h = h;
    }
    img->frames[0].alpha = unit_alpha(opaque, w, 0, w, h, img->width, img->height);
    compute_bbox(*img);
  }
  return id;
}

ImageId ImageStore::create_target(int w, int h, const std::string& name) {
  if (!platform_ || w <= 0 || h <= 0) return kNoImage;
  return adopt(platform_->create_target(w, h), name);
}

// The pointer stays good while other images are added, because the map does not move its elements,
// but not after this image is released.
const Image* ImageStore::get(ImageId id) const {
  auto it = images_.find(id);
  return it == images_.end() ? nullptr : &it->second;
}

Image* ImageStore::get_mut(ImageId id) {
  auto it = images_.find(id);
  return it == images_.end() ? nullptr : &it->second;
}

void ImageStore::set_origin(ImageId id, double x, double y) {
  if (Image* img = get_mut(id)) {
    img->xorigin = x;
    img->yorigin = y;
  }
}

int ImageStore::frame_count(ImageId id) const {
  const Image* img = get(id);
  return img ? static_cast<int>(img->frames.size()) : 0;
}

void ImageStore::release(ImageId id) {
  auto it = images_.find(id);
  if (it == images_.end() || it->second.builtin) return;
  if (platform_ && it->second.owns_texture && !it->second.frames.empty())
    platform_->free_texture(it->second.frames[0].texture);
  images_.erase(it);
}

// Forgetting the names first lets the next sprite() call load from the files again. If this is the
// placeholder, names that fell back to it try their own pictures again.
void ImageStore::unload_sprite(ImageId id) {
  auto it = images_.find(id);
  if (it == images_.end() || !it->second.builtin) return;
  // Every name it stands for (the placeholder may stand for several).
  std::erase_if(sprites_, [id](const auto& entry) { return entry.second == id; });
  // release() skips built-in images, so the flag has to go first.
  it->second.builtin = false;
  release(id);
}

}  // namespace hp
