/*
 * Routes the row's two buttons to the replay recorder and reports an export in the status label.
 * An export goes in order: the recorder returns a file or an error, the label tells which, then
 * the share sheet, if one was given, gets the path and its callback may extend the label. A failed
 * export leaves the path of the last good one in place.
 */
#include "game/ui/SummaryReplayRow.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/gameplay/ReplayRecorder.hpp"
#include "sdk/share/ClipboardShareSheet.hpp"

namespace game {

void SummaryReplayRow::Start() {
  clicks_.Add(replayButton, [this] { WatchReplay(); });
  clicks_.Add(exportReplayButton, [this] { ExportBestReplay(); });
}

// The click handlers capture this, so they are dropped before the row goes.
void SummaryReplayRow::OnDestroy() { clicks_.Clear(); }

void SummaryReplayRow::WatchReplay() {
  if (ReplayRecorder* recorder = ReplayRecorder::instance) recorder->RequestWatch();
}

void SummaryReplayRow::UseReplayShareSheet(std::unique_ptr<sdk::share::ShareSheet> sheet) { replaySheet_ = std::move(sheet); }

void SummaryReplayRow::ClearStatus() {
  if (replayStatusLabel) replayStatusLabel->text.clear();
}

std::string SummaryReplayRow::status() const { return replayStatusLabel ? replayStatusLabel->text : ""; }

void SummaryReplayRow::ExportBestReplay() {
  ReplayRecorder* recorder = ReplayRecorder::instance;
  // The current replay supplies the mode whose best run is exported.
  if (recorder == nullptr || !recorder->replay()) return;
  const ReplayRecorder::Export exported = recorder->ExportBest(recorder->replay()->start.mode);
  if (exported.file.empty()) {
    engine::log::Error("The best replay was not exported: {}", exported.error);
    if (replayStatusLabel) replayStatusLabel->text = "Not exported: " + exported.error;
    return;
  }
  lastExport_ = exported.file.string();
  if (replayStatusLabel) replayStatusLabel->text = "Saved as " + exported.file.filename().string();
  if (!replaySheet_) return;
  // The share result may arrive after this row is gone, so the callback keeps a Ref and looks the
  // row up again.
  const engine::Ref<SummaryReplayRow> self = world().MakeRef(*this);
  replaySheet_->Share("Swishvale - a replay", lastExport_, [self](const sdk::share::ShareResult& result) {
    SummaryReplayRow* live = self.Get();
    if (live == nullptr || !live->replayStatusLabel || result.outcome != sdk::share::ShareOutcome::Shared) return;
    if (result.targetApp == sdk::share::ClipboardShareSheet::kTargetApp) live->replayStatusLabel->text += " (its path is copied)";
  });
}

}  // namespace game
