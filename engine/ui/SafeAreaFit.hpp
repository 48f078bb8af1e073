#pragma once
// Keeps its object inside the screen's safe area (clear of notches and rounded corners): the object
// fills the part of its parent that the safe area covers. Put it on a full-screen child of a canvas.
#include "engine/core/Component.hpp"

namespace engine {

class SafeAreaFit : public Component {};

}  // namespace engine
