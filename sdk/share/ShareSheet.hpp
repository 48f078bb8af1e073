#pragma once
// The phone's share sheet as the game sees it: a subject and a text offered to the apps the player
// picks from. The desktop form is ClipboardShareSheet; headless runs and tests use RecordingShareSheet.
#include <functional>
#include <string>

namespace sdk::share {

enum class ShareOutcome { Shared, Dismissed, Failed };

[[nodiscard]] const char* ShareOutcomeName(ShareOutcome outcome);

struct ShareResult {
  ShareOutcome outcome = ShareOutcome::Failed;
  std::string targetApp;  // the app the player shared to; empty when the sheet does not say
};

class ShareSheet {
 public:
  using Callback = std::function<void(const ShareResult&)>;

  ShareSheet() = default;
  ShareSheet(const ShareSheet&) = delete;
  ShareSheet& operator=(const ShareSheet&) = delete;
  virtual ~ShareSheet() = default;

  // Opens the sheet; the callback reports the outcome on the main thread, possibly inside this call.
  virtual void Share(const std::string& subject, const std::string& text, Callback onResult) = 0;
};

}  // namespace sdk::share
