#include "sdk/share/ClipboardShareSheet.hpp"

#include <SDL.h>

namespace sdk::share {

void ClipboardShareSheet::Share(const std::string& /*subject*/, const std::string& text, Callback onResult) {
  // A clipboard has no subject line; the text carries everything the friend needs.
  const bool copied = SDL_SetClipboardText(text.c_str()) == 0;
  if (onResult) onResult(ShareResult{copied ? ShareOutcome::Shared : ShareOutcome::Failed, copied ? kTargetApp : ""});
}

}  // namespace sdk::share
