#pragma once
// Clips its object and everything under it to its rectangle, for drawing and for the pointer
// (a banner's text is revealed as the banner grows).
#include "engine/core/Component.hpp"

namespace engine {

class RectMask final : public Component {};

}  // namespace engine
