/*
 * Appends each subject and text in call order, then answers Shared before Share returns.
 */
#include "sdk/share/RecordingShareSheet.hpp"

namespace sdk::share {

void RecordingShareSheet::Share(const std::string& subject, const std::string& text, Callback onResult) {
  shared_.push_back({subject, text});
  if (onResult) onResult(ShareResult{ShareOutcome::Shared, kTargetApp});
}

}  // namespace sdk::share
