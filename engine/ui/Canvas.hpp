#pragma once
// The root of a UI tree, drawn over the camera it points at, in sorting order.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace engine {

class Canvas : public Component {
 public:
  ObjectHandle worldCamera;
  int sortingOrder = 0;
};

}  // namespace engine
