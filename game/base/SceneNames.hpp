#pragma once
// The names of the game's three scenes, known to every layer that reacts to a scene load.
namespace game {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kNetworkScene = "Game_Network";

}  // namespace game
