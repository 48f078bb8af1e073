#pragma once
// The texts hosting and joining show on the connection pop-up, and the one way they show them.
#include <string>

namespace game {

inline constexpr const char* kServerAllocationFailed = "Server allocation failed";
inline constexpr const char* kJoinCodeFailed = "Server failed to generate join code";
inline constexpr const char* kJoinCodeInvalid = "Join code is invalid";

// Shows the message on the scene's pop-up when there is one: an error offers the home control, a notice
// the close control.
void ShowConnectionPopUp(bool isError, const std::string& message);

}  // namespace game
