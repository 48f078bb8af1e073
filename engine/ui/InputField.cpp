/*
 * Holds one line of UTF-8 text and copies it into its labels on every LateUpdate. SetText and
 * Append both build a candidate through AppendClean, then store and announce it only if it differs
 * from the current text. The focus itself is kept by the EventSystem, which Submit and isFocused
 * ask.
 */
#include "engine/ui/InputField.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RichText.hpp"

namespace engine {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Appends the printable characters of `typed` while `count` stays within `limit` (0: none).
void AppendClean(std::string& out, std::size_t& count, std::string_view typed, int limit) {
  std::size_t at = 0;
  while (at < typed.size()) {
    const char32_t c = DecodeUtf8(typed, at);
    // Skipped before the limit is checked, so a dropped tab or line break uses up no room.
    if (IsControl(c)) continue;
    // With a limit of 5 and 4 characters present, typing "xy" keeps the x and drops the y. A limit
    // below zero acts like 0.
    if (limit > 0 && count >= static_cast<std::size_t>(limit)) return;
    AppendUtf8(out, c);
    ++count;
  }
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    static_cast<void>(DecodeUtf8(text, at));
    ++count;
  }
  return count;
}

}  // namespace

void InputField::SetText(std::string_view text) {
  std::string cleaned;
  std::size_t count = 0;
  AppendClean(cleaned, count, text, characterLimit);
  if (cleaned == text_) return;
  // Stored before the event is raised, so a listener calling text() already sees the new value.
  text_ = std::move(cleaned);
  onValueChanged.Raise(text_);
}

void InputField::Append(std::string_view typed) {
  std::string next = text_;
  std::size_t count = CountCharacters(next);
  AppendClean(next, count, typed, characterLimit);
  if (next == text_) return;
  text_ = std::move(next);
  onValueChanged.Raise(text_);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole character: for "é",
  // bytes C3 A9, it moves from A9 to C3 and erases both.
  std::size_t last = text_.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(text_[last]) & 0xC0U) == 0x80U) --last;
  text_.erase(last);
  onValueChanged.Raise(text_);
}

void InputField::Submit() {
  EventSystem& events = EventSystem::For(world());
  // Giving up the focus is what ends an edit in progress.
  if (events.focused() == this) {
    events.Focus(nullptr);
    return;
  }
  // Without the focus there is none to give up, so the event is raised directly.
  onEndEdit.Raise(text_);
}

bool InputField::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject()); }

bool InputField::isFocused() const {
  const World& w = world();
  // A lookup that adds nothing: a world with no EventSystem simply has no focused field.
  const auto* events = w.FindSystem<EventSystem>();
  return events != nullptr && events->focused() == this;
}

void InputField::WriteState(nlohmann::ordered_json& state) const {
  state["object"] = gameObject().name();
  state["text"] = text_;
  state["isFocused"] = isFocused();
}

void InputField::LateUpdate() {
  const bool focused = isFocused();
  if (textComponent) {
    textComponent->richText = false;
    textComponent->text = text_;
    // The caret blinks twice a second on real time, so it blinks on in a paused game too.
    textComponent->caretVisible = focused && std::fmod(time().unscaledTime, 1.0) < 0.5;
  }
  if (placeholder) placeholder->gameObject().SetActive(text_.empty() && !focused);
}

}  // namespace engine
