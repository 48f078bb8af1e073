/*
 * Joins the invitation and the code from the join field, hands the text to the installed share
 * sheet and turns the answer into a line for the player. UseShareSheet has to run before
 * ShareJoinCode; without a sheet the request ends as a failure through the same OnShareResult that
 * handles real answers.
 */
#include "game/multiplayer/connection/ShareJoinCode_Network.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "sdk/share/ClipboardShareSheet.hpp"

namespace game {

// Takes ownership of the sheet; one installed earlier is destroyed here.
void ShareJoinCode_Network::UseShareSheet(std::unique_ptr<sdk::share::ShareSheet> sheet) { sheet_ = std::move(sheet); }

void ShareJoinCode_Network::ShareJoinCode() {
  // Without a field the code is empty and the text is the bare invitation.
  const std::string code = joinCodeField ? joinCodeField->text() : std::string();
  lastText_ = std::string(kInvitation) + code;
  if (!sheet_) {
    engine::log::Error("there is no share sheet to send the join code with");
    OnShareResult({sdk::share::ShareOutcome::Failed, ""});
    return;
  }
  // The sheet may answer later: the answer reaches this component only while it lives.
  const engine::Ref<ShareJoinCode_Network> self = world().MakeRef(*this);
  sheet_->Share(kSubject, lastText_, [self](const sdk::share::ShareResult& result) {
    if (ShareJoinCode_Network* live = self.Get()) live->OnShareResult(result);
  });
}

void ShareJoinCode_Network::OnShareResult(const sdk::share::ShareResult& result) {
  // Recorded before the label check, so the snapshot has the outcome even when there is no label
  // to show it.
  lastOutcome_ = sdk::share::ShareOutcomeName(result.outcome);
  engine::log::Info("Share result: {}, selected app: {}", lastOutcome_, result.targetApp);
  if (!shareStatus) return;
  switch (result.outcome) {
    case sdk::share::ShareOutcome::Shared:
      // A clipboard copy still needs the player to paste it, so it gets its own wording; a target
      // named "Mail" would read "Sent with Mail".
      shareStatus->text = result.targetApp == sdk::share::ClipboardShareSheet::kTargetApp
                              ? std::string("Copied! Paste it to your friend")
                              : "Sent with " + result.targetApp;
      break;
    case sdk::share::ShareOutcome::Dismissed:
      shareStatus->text = "Not shared";
      break;
    case sdk::share::ShareOutcome::Failed:
      shareStatus->text = "Could not share the code. Read it out to your friend";
      break;
  }
}

void ShareJoinCode_Network::WriteState(nlohmann::ordered_json& state) const {
  state["lastSharedText"] = lastText_;
  state["lastOutcome"] = lastOutcome_;
  state["shareStatus"] = shareStatus ? shareStatus->text : std::string();
}

}  // namespace game
