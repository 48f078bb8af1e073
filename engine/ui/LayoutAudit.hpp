#pragma once
// Checks what the player sees of a UI for the faults a screenshot shows: a label's text running
// out of its rectangle or off the pill or card it sits on, two texts drawn over each other in one
// panel, and two buttons of one panel closer than a finger can tell apart.
#include <string>
#include <vector>

#include "engine/ui/UiScreen.hpp"

namespace engine {

class World;

enum class LayoutFaultKind { Overflow, Overlap, ButtonsTooClose };

struct LayoutFault {
  LayoutFaultKind kind = LayoutFaultKind::Overflow;
  std::string first;   // the objects' paths from their canvas
  std::string second;  // empty for an overflow
  std::string text;    // the label's text, when one is involved

  [[nodiscard]] std::string Describe() const;
};

// Canvas units between two buttons: about 8 density-independent pixels at the reference width.
inline constexpr float kFingerGap = 20.0F;

// Only what is drawn counts: inactive objects and panels faded to nothing are skipped. Texts and
// buttons are compared within the panel (the nearest enclosing canvas group) they belong to.
[[nodiscard]] std::vector<LayoutFault> AuditLayout(const World& world, const UiScreen& screen, float fingerGap = kFingerGap);

}  // namespace engine
