#pragma once
// Frame clocks: scaled game time (stops at time scale 0) and real time.

namespace engine {

struct Time {
  float deltaTime = 0.0F;          // scaled; 0 while the time scale is 0
  float unscaledDeltaTime = 0.0F;  // real frame time
  float fixedDeltaTime = 1.0F / 60.0F;
  float timeScale = 1.0F;
  double time = 0.0;               // scaled seconds since the world started
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  unsigned long long frameCount = 0;
  int targetFrameRate = -1;        // -1: as fast as the platform allows
  int maxFixedStepsPerFrame = 5;
};

}  // namespace engine
