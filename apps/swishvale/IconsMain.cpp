// swishvale-icons FOLDER: writes the game's icon as FOLDER/NxN/apps/swishvale.png at the sizes a
// desktop's icon theme looks for.
#include <iostream>
#include <string>

#include "apps/swishvale/AppIcon.hpp"
#include "engine/render/PngWriter.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: swishvale-icons FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string edge = std::to_string(size);
    if (!engine::WritePng(folder / (edge + "x" + edge) / "apps" / "swishvale.png", app::DrawAppIcon(size))) return 1;
  }
  return 0;
}
