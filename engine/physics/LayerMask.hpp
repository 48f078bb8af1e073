#pragma once
// Layers are a GameObject's `layer`, 0..31; a mask selects a set of them for queries.
#include <cstdint>

namespace engine {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFU;

[[nodiscard]] constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
// The mask of one layer; 0 for a layer outside 0..31.
[[nodiscard]] constexpr LayerMask LayerBit(int layer) { return IsValidLayer(layer) ? LayerMask{1} << layer : 0U; }

}  // namespace engine
