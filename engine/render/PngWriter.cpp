/*
 * Turns the rows over in a scratch copy and encodes that with stb_image_write. Each failing step
 * logs its own reason and returns false, so a caller need not log again.
 */
#include "engine/render/PngWriter.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/Log.hpp"

namespace engine {

bool WritePng(const std::filesystem::path& path, const Texture& image) {
  if (image.format() != TextureFormat::Rgba8 || image.size().x <= 0 || image.size().y <= 0) {
    log::Error("screenshot: {} not written: the image is empty or not RGBA", path.string());
    return false;
  }
  std::error_code error;
  // This overload reports failure through error instead of throwing. A bare file name has no
  // parent folder, so error stays clear and writing goes on.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    log::Error("screenshot: folder {} could not be made: {}", path.parent_path().string(), error.message());
    return false;
  }
  // PNG rows run top to bottom.
  const auto rowBytes = static_cast<std::size_t>(image.size().x) * 4;
  const auto rows = static_cast<std::size_t>(image.size().y);
  std::vector<std::uint8_t> flipped(image.pixels().size());
  for (std::size_t row = 0; row < rows; ++row) {
    // For 3 rows of 2 pixels, rowBytes is 8: output row 0 starts at source byte 16, the last row
    // stored.
    std::copy_n(image.pixels().begin() + static_cast<std::ptrdiff_t>((rows - 1 - row) * rowBytes), rowBytes,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
  }
  if (stbi_write_png(path.string().c_str(), image.size().x, image.size().y, 4, flipped.data(),
                     static_cast<int>(rowBytes)) == 0) {
    log::Error("screenshot: {} could not be written", path.string());
    return false;
  }
  return true;
}

}  // namespace engine
