#pragma once
// The console's ads, privacy and experience commands: load, show, close and click the ad on
// screen, change the ads settings at run time, open and answer the privacy form, gain experience.
#include <functional>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

// step runs one frame, so an ad shown or closed answers with the state it left.
void AddServicesCommands(engine::Console& console, engine::World& world, std::function<void()> step);

}  // namespace app
