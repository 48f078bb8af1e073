/*
 * Translates between keys, SDL key codes and names by searching one shared table, so the lookups
 * agree.
 */
#include "engine/input/Key.hpp"

#include <array>
#include <utility>

namespace engine {
namespace {

struct KeyEntry {
  Key key;
  SDL_Keycode code;
  std::string_view name;
};

// A new key needs a row and a higher count. If the count exceeds the rows, the spare entries are
// zeroed and read as Key::Left.
constexpr std::array<KeyEntry, 14> kKeys{{
    {Key::Left, SDLK_LEFT, "Left"},
    {Key::Right, SDLK_RIGHT, "Right"},
    {Key::Up, SDLK_UP, "Up"},
    {Key::Down, SDLK_DOWN, "Down"},
    {Key::Space, SDLK_SPACE, "Space"},
    {Key::Enter, SDLK_RETURN, "Enter"},
    {Key::Escape, SDLK_ESCAPE, "Escape"},
    {Key::Backspace, SDLK_BACKSPACE, "Backspace"},
    {Key::Tab, SDLK_TAB, "Tab"},
    {Key::Delete, SDLK_DELETE, "Delete"},
    {Key::Home, SDLK_HOME, "Home"},
    {Key::End, SDLK_END, "End"},
    {Key::F11, SDLK_F11, "F11"},
    {Key::F12, SDLK_F12, "F12"},
}};

}  // namespace

std::optional<Key> KeyFromSdl(SDL_Keycode code) {
  // Keypad Enter is handled apart from the table, which keeps one row per key.
  if (code == SDLK_KP_ENTER) return Key::Enter;
  for (const KeyEntry& entry : kKeys) {
    if (entry.code == code) return entry.key;
  }
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.key == key) return entry.name;
  }
  return "?";
}

// The match is exact, including case: "left" finds nothing.
std::optional<Key> KeyFromName(std::string_view name) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

}  // namespace engine
