// Packs the layers of one skeleton into its atlas.
//
//   hp_atlas_pack ATLAS.png RECTS.json NAME=LAYER.png...
//
// Each LAYER.png is one layer rendered alone at the canvas size. Its opaque pixels are cut out
// (with a transparent pixel of margin, so a filtered edge fades out inside its own quad), packed
// with the others into one picture, and RECTS.json tells, by NAME, where each landed in the
// atlas and where its top-left corner lay on the canvas:
//   {"width": W, "height": H,
//    "regions": {"NAME": {"x": .., "y": .., "w": .., "h": .., "left": .., "top": ..}}}
// A layer without a single opaque pixel is given "w": 0, "h": 0 so the caller can say which
// slot shows it. The same inputs always give the same bytes.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr int kMargin = 1;  // transparent pixels kept around the opaque ones, inside the region
constexpr int kGap = 2;     // transparent pixels between regions and at the atlas's border
constexpr int kMaxSide = 4096;

struct Layer {
  std::string name;
  SDL_Surface* pixels = nullptr;  // RGBA32, the whole canvas
  SDL_Rect cut{0, 0, 0, 0};       // the opaque box with its margin, on the canvas
  int x = 0, y = 0;               // where the cut lands in the atlas
};

// The smallest box holding every pixel whose alpha is not zero; empty when there is none.
SDL_Rect opaque_box(const SDL_Surface* s) {
  int left = s->w, top = s->h, right = -1, bottom = -1;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, 0, 0, 0};
  return {left - kMargin, top - kMargin, right - left + 1 + 2 * kMargin,
          bottom - top + 1 + 2 * kMargin};
}

bool load(Layer& layer, const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) {
    std::fprintf(stderr, "%s: cannot be read: %s\n", file.c_str(), IMG_GetError());
    return false;
  }
  layer.pixels = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!layer.pixels) {
    std::fprintf(stderr, "%s: cannot be converted: %s\n", file.c_str(), SDL_GetError());
    return false;
  }
  layer.cut = opaque_box(layer.pixels);
  return true;
}

// Shelves, tallest first, in a strip `width` wide; gives the height used.
int shelf_pack(std::vector<Layer*>& order, int width) {
  int x = kGap, y = kGap, shelf = 0;
  for (Layer* l : order) {
    if (l->cut.w == 0) continue;
    if (x + l->cut.w + kGap > width) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    l->x = x;
    l->y = y;
    x += l->cut.w + kGap;
    shelf = std::max(shelf, l->cut.h);
  }
  return y + shelf + kGap;
}

// Tries strip widths in steps of 16 and keeps the smallest area (then the squarer picture).
bool pack(std::vector<Layer>& layers, int& width, int& height) {
  std::vector<Layer*> order;
  int widest = 1;
  for (Layer& l : layers) {
    order.push_back(&l);
    widest = std::max(widest, l.cut.w + 2 * kGap);
  }
  std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* b) {
    if (a->cut.h != b->cut.h) return a->cut.h > b->cut.h;
    if (a->cut.w != b->cut.w) return a->cut.w > b->cut.w;
    return a->name < b->name;
  });
  long best_area = -1;
  int best_width = 0;
  for (int w = (widest + 15) / 16 * 16; w <= kMaxSide; w += 16) {
    const int h = shelf_pack(order, w);
    if (h > kMaxSide) continue;
    const long area = static_cast<long>(w) * h;
    const auto side = [](int a, int b) { return std::max(a, b); };
    if (best_area < 0 || area < best_area ||
        (area == best_area && side(w, h) < side(best_width, height))) {
      best_area = area;
      best_width = w;
      height = h;
    }
  }
  if (best_area < 0) {
    std::fprintf(stderr, "the layers do not fit in an atlas of %dx%d\n", kMaxSide, kMaxSide);
    return false;
  }
  width = best_width;
  height = shelf_pack(order, width);
  return true;
}

// The cut of `l`, clipped to its canvas, lands at (l.x, l.y) plus what the clip removed.
void copy_into(SDL_Surface* atlas, const Layer& l) {
  SDL_Rect src = l.cut;
  SDL_Rect dst{l.x, l.y, 0, 0};
  if (src.x < 0) {
    dst.x -= src.x;
    src.w += src.x;
    src.x = 0;
  }
  if (src.y < 0) {
    dst.y -= src.y;
    src.h += src.y;
    src.y = 0;
  }
  src.w = std::min(src.w, l.pixels->w - src.x);
  src.h = std::min(src.h, l.pixels->h - src.y);
  SDL_SetSurfaceBlendMode(l.pixels, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(l.pixels, &src, atlas, &dst);
}

nlohmann::json rects(const std::vector<Layer>& layers, int width, int height) {
  nlohmann::json regions = nlohmann::json::object();
  for (const Layer& l : layers) {
    const bool empty = l.cut.w == 0;
    regions[l.name] = {{"x", empty ? 0 : l.x}, {"y", empty ? 0 : l.y}, {"w", l.cut.w},
                       {"h", l.cut.h},         {"left", l.cut.x},      {"top", l.cut.y}};
  }
  return {{"width", width}, {"height", height}, {"regions", regions}};
}

int run(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: hp_atlas_pack ATLAS.png RECTS.json NAME=LAYER.png...\n");
    return 2;
  }
  std::vector<Layer> layers;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "%s: expected NAME=LAYER.png\n", arg.c_str());
      return 2;
    }
    layers.push_back({arg.substr(0, eq)});
    if (!load(layers.back(), arg.substr(eq + 1))) return 1;
  }
  int width = 0, height = 0;
  if (!pack(layers, width, height)) return 1;
  SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!atlas) {
    std::fprintf(stderr, "cannot make a %dx%d atlas: %s\n", width, height, SDL_GetError());
    return 1;
  }
  SDL_FillRect(atlas, nullptr, 0);
  for (const Layer& l : layers)
    if (l.cut.w > 0) copy_into(atlas, l);
  const bool saved = IMG_SavePNG(atlas, argv[1]) == 0;
  if (!saved) std::fprintf(stderr, "%s: cannot be written: %s\n", argv[1], IMG_GetError());
  SDL_FreeSurface(atlas);
  for (Layer& l : layers) SDL_FreeSurface(l.pixels);
  if (!saved) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  out << rects(layers, width, height).dump(1) << "\n";
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  IMG_Init(IMG_INIT_PNG);
  const int status = run(argc, argv);
  IMG_Quit();
  return status;
}
