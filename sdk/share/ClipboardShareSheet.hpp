#pragma once
// The share sheet of a desktop: the text goes to the system clipboard, for the player to paste into
// any app; the target app is "Clipboard".
#include "sdk/share/ShareSheet.hpp"

namespace sdk::share {

class ClipboardShareSheet final : public ShareSheet {
 public:
  static constexpr const char* kTargetApp = "Clipboard";

  void Share(const std::string& subject, const std::string& text, Callback onResult) override;
};

}  // namespace sdk::share
