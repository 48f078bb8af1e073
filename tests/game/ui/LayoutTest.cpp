#include <gtest/gtest.h>

#include <string>

#include "PageWalk.hpp"

namespace {

// Every page at the phone sizes we support: a tall phone, the default window and a small one.
TEST(Layout, EveryPageFitsItsTextsAndSpacesItsButtonsAtEachScreenSize) {
  for (const glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1080, 2400), glm::ivec2(270, 480)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    for (const testsupport::PageFaults& page : testsupport::WalkPages(screen)) {
      for (const engine::LayoutFault& fault : page.faults) ADD_FAILURE() << page.page << ": " << fault.Describe();
    }
  }
}

// Every page at each text size the settings offer, on the default window, a tall phone and a small one.
TEST(Layout, EveryPageHoldsItsTextsAtEachTextSize) {
  for (const std::int32_t textSize : game::AccessSettings::kTextSizes) {
    for (const glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1080, 2400), glm::ivec2(270, 480)}) {
      SCOPED_TRACE(std::to_string(textSize) + "% at " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
      game::AccessSettings settings;
      settings.textSize = textSize;
      for (const testsupport::PageFaults& page : testsupport::WalkPages(screen, settings)) {
        for (const engine::LayoutFault& fault : page.faults) ADD_FAILURE() << page.page << ": " << fault.Describe();
      }
    }
  }
}

}  // namespace
