#pragma once
// The score summary's replay row: watch the level again, or export the mode's best run (its file's
// path goes to the clipboard), with a line saying how the export went.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "engine/ui/Label.hpp"
#include "sdk/share/ShareSheet.hpp"

namespace game {

class SummaryReplayRow : public engine::Component {
 public:
  engine::Ref<engine::Button> replayButton;
  engine::Ref<engine::Button> exportReplayButton;
  engine::Ref<engine::Label> replayStatusLabel;

  void WatchReplay();
  void ExportBestReplay();
  // Where an exported replay's path goes: the desktop's clipboard, or a stand-in.
  void UseReplayShareSheet(std::unique_ptr<sdk::share::ShareSheet> sheet);
  // A new summary starts with no word about an earlier export.
  void ClearStatus();
  [[nodiscard]] std::string status() const;
  [[nodiscard]] const std::string& exportedFile() const { return lastExport_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::ClickBindings clicks_;
  std::unique_ptr<sdk::share::ShareSheet> replaySheet_;
  std::string lastExport_;
};

}  // namespace game
