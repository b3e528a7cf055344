// Loads a built skeleton with the game's own loader, so a skeleton the game would refuse stops
// the build instead of the game.
//
//   hp_skeleton_check SKELETON.json
#include <cstdio>
#include <string>

#include "runtime/skeleton.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hp_skeleton_check SKELETON.json\n");
    return 2;
  }
  std::string error;
  if (!hp::load_skeleton_file(argv[1], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
