#pragma once
// The keys the game and the UI read; any other key is ignored.
#include <optional>
#include <string_view>

#include <SDL_keycode.h>

namespace engine {

enum class Key {
  Left, Right, Up, Down,
  Space, Enter, Escape, Backspace, Tab, Delete, Home, End,
  F11, F12,
};

[[nodiscard]] std::optional<Key> KeyFromSdl(SDL_Keycode code);
// "Left", "Space", "F12" ...; for scripts and logs.
[[nodiscard]] std::string_view KeyName(Key key);
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
