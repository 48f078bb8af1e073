/*
 * Presents a newer version and opens its download address on request. Show keeps a copy of the
 * information for the later click, and UseUrlOpener must have supplied an opener before
 * OpenDownload can work.
 */
#include "game/services/UpdateNotice.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace game {

namespace {

// Switches visibility and input together, so a hidden notice does not go on catching clicks meant
// for the game. A missing group is ignored.
void ShowGroup(const engine::Ref<engine::CanvasGroup>& group, bool shown) {
  auto* live = group.Get();
  if (live == nullptr) return;
  live->alpha = shown ? 1.0F : 0.0F;
  live->interactable = live->blocksRaycasts = shown;
}

}  // namespace

void UpdateNotice::OnEnable() {
  if (auto* button = updateButton.Get()) Bind(button->onClick, [this] { OpenDownload(); });
  if (auto* button = laterUpdateButton.Get()) Bind(button->onClick, [this] { Hide(); });
}

void UpdateNotice::Show(const sdk::services::AppUpdateInfo& info) {
  info_ = info;
  if (auto* label = updateMessageLabel.Get()) {
    // With latest 1.3 and installed 1.2, the first line names 1.3 and a smaller second line says
    // "You have 1.2."
    label->text = "Swishvale " + info.latestVersion + " is out.<br><size=40>You have " + info.installedVersion + ".</size>";
  }
  isShown = true;
  ShowGroup(cg_updateNotice, true);
}

void UpdateNotice::Hide() {
  isShown = false;
  ShowGroup(cg_updateNotice, false);
}

// Opening the address leaves the notice up; Hide is what closes it.
void UpdateNotice::OpenDownload() {
  if (urlOpener_ == nullptr) {
    engine::log::Error("UpdateNotice: nothing to open the download address with");
    return;
  }
  urlOpener_->Open(info_.downloadUrl);
}

void UpdateNotice::WriteState(nlohmann::ordered_json& state) const {
  state["isShown"] = isShown;
  state["latestVersion"] = info_.latestVersion;
  state["installedVersion"] = info_.installedVersion;
  state["downloadUrl"] = info_.downloadUrl;
  state["opened"] = urlOpener_ != nullptr ? urlOpener_->LastOpened() : std::string();
}

}  // namespace game
