#pragma once
// Saves an RGBA8 image (rows bottom to top) as a PNG file.
#include <filesystem>

#include "engine/render/Texture.hpp"

namespace engine {

// Creates missing parent folders; false with the reason logged when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Texture& image);

}  // namespace engine
