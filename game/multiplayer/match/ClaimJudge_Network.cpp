/*
 * Matches two streams per player, ball passages the host saw and goals claimed, and whichever
 * arrives second settles the claim through Decide. Settling spends the passage, hands the player
 * one credit per follow-up kind and runs the calls already queued for them. Calls that come later
 * use up the credits through FollowGoal. Update only times things out, and it expires claims
 * before it runs closings, so a closing never runs ahead of a claim it waited for. Passages,
 * claim, credits and queue live together in one Player entry, created on first use.
 */
#include "game/multiplayer/match/ClaimJudge_Network.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.hpp"

namespace game {
namespace {

const char* NameOf(ClaimJudge_Network::FollowUp what) {
  switch (what) {
    case ClaimJudge_Network::FollowUp::HoopMove:
      return "hoop move";
    case ClaimJudge_Network::FollowUp::HazardRoll:
      return "hazard roll";
    case ClaimJudge_Network::FollowUp::RoundCheck:
      return "round-one check";
  }
  // Reached only by a value outside the enumerators.
  return "call";
}

}  // namespace

engine::WorldInstance<ClaimJudge_Network> ClaimJudge_Network::instance;

void ClaimJudge_Network::Awake() {
  if (instance == nullptr) instance = this;
}

// Clears the shared pointer only if it is this one, so destroying a spare judge leaves the active
// one in place.
void ClaimJudge_Network::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Deadlines and the times they are compared with all come from this one clock.
double ClaimJudge_Network::Now() const { return time().unscaledTime; }

// Ignores passages at or below the last scored placement, so one placement cannot back two goals.
// A claim already waiting is decided here, without waiting for the next Update.
void ClaimJudge_Network::RecordPassage(std::uint64_t player, std::uint32_t placement) {
  Player& record = players_[player];
  if (record.scoredPlacement && placement <= *record.scoredPlacement) return;
  ++passagesSeen_;
  record.passages.push_back({Now(), placement});
  if (record.pending) Decide(player, record);
}

// Spends everything up to the front passage's placement, not just that passage: with 4, 4 and 5
// recorded, both 4s go and the 5 remains for a later claim. The placement stays spent even if
// count then turns the goal down.
bool ClaimJudge_Network::SpendPassage(Player& player) {
  if (player.passages.empty()) return false;
  const std::uint32_t placement = player.passages.front().placement;
  player.scoredPlacement = placement;
  std::erase_if(player.passages, [placement](const Passage& passage) { return passage.placement <= placement; });
  return true;
}

// Holds one claim per player. A second one is refused at once and leaves the first and its
// deadline untouched.
void ClaimJudge_Network::Claim(std::uint64_t player, std::function<bool()> count, std::function<void(std::string_view why)> refuse) {
  Player& record = players_[player];
  if (record.pending) {
    ++refusedClaims_;
    refuse("another goal of that player is waiting for its ball already");
    return;
  }
  record.pending = PendingClaim{Now() + kPassageAfterClaimSeconds, std::move(count), std::move(refuse)};
  if (!record.passages.empty()) Decide(player, record);
}

// Needs a pending claim; both callers check for it.
void ClaimJudge_Network::Decide(std::uint64_t id, Player& player) {
  if (!SpendPassage(player)) return;
  // The claim leaves its slot before count runs, so by then it no longer holds up closings and the
  // slot is free for a new one.
  PendingClaim claim = std::move(*player.pending);
  player.pending.reset();
  // The goal happened whether or not it still counts (its round may have ended since): the calls
  // that come with it are the honest phone's, and their own components judge them further.
  std::ranges::fill(player.credits, true);
  player.creditsUntil = Now() + kFollowUpSeconds;
  if (claim.count()) ++countedClaims_;
  RunWaitingCalls(id, player);
}

void ClaimJudge_Network::RunWaitingCalls(std::uint64_t id, Player& player) {
  // Emptied before any call runs, so a call that queues another does not change the vector being
  // walked.
  std::vector<WaitingCall> waiting = std::exchange(player.waiting, {});
  for (WaitingCall& call : waiting) {
    bool& credit = player.credits[static_cast<std::size_t>(call.what)];
    // Two hoop moves waiting for the same goal: the first takes the credit and runs, the second is
    // refused.
    if (!credit) {
      Refuse(id, call.call, fmt::format("its goal allows one {} only", NameOf(call.what)));
      continue;
    }
    credit = false;
    call.run();
  }
}

// Runs the call now if a goal has left a credit for its kind, otherwise queues it until a goal is
// decided or Expire refuses it. With eight already waiting, the ninth is refused.
void ClaimJudge_Network::FollowGoal(std::uint64_t player, FollowUp what, std::string_view call, std::function<void()> run) {
  Player& record = players_[player];
  bool& credit = record.credits[static_cast<std::size_t>(what)];
  if (credit) {
    credit = false;
    run();
    return;
  }
  if (record.waiting.size() >= kMostWaiting) {
    Refuse(player, call, "too many calls wait for a goal of that player");
    return;
  }
  record.waiting.push_back({Now() + kFollowUpSeconds, what, std::string(call), std::move(run)});
}

void ClaimJudge_Network::Refuse(std::uint64_t sender, std::string_view call, std::string_view why) {
  ++refusedCalls_;
  // The kind leaves out the client's id, so the same refusal from different clients shares one
  // quiet period.
  log_.Warn(Now(), fmt::format("{}: {}", call, why), fmt::format("{} from client {} refused: {}", call, sender, why));
}

void ClaimJudge_Network::Expire(std::uint64_t id, Player& player, double now) {
  std::erase_if(player.passages, [now](const Passage& passage) { return passage.time < now - kPassageBeforeClaimSeconds; });
  if (player.pending && now > player.pending->deadline) {
    // Moved out first, because the reset destroys the claim that holds it.
    const std::function<void(std::string_view)> refuse = std::move(player.pending->refuse);
    player.pending.reset();
    ++refusedClaims_;
    refuse("the host saw no passage of that player's ball down through the ring");
  }
  if (now > player.creditsUntil) std::ranges::fill(player.credits, false);
  // Late calls are refused only after the queue has been cleared of them.
  std::vector<WaitingCall> late;
  std::erase_if(player.waiting, [&](WaitingCall& call) {
    if (now <= call.deadline) return false;
    late.push_back(std::move(call));
    return true;
  });
  for (const WaitingCall& call : late) Refuse(id, call.call, fmt::format("no goal of that player the host saw comes with this {}", NameOf(call.what)));
}

bool ClaimJudge_Network::AnyClaimWaits() const {
  return std::ranges::any_of(players_, [](const auto& entry) { return entry.second.pending.has_value(); });
}

// Takes the latest deadline among the claims waiting now. If none waits, then runs before this
// method returns.
void ClaimJudge_Network::AfterWaitingClaims(std::function<void()> then) {
  double deadline = Now();
  for (const auto& [id, player] : players_) {
    if (player.pending) deadline = std::max(deadline, player.pending->deadline);
  }
  if (!AnyClaimWaits()) {
    then();
    return;
  }
  // Bounded by the claims waiting now: later ones, forged in a stream, cannot hold a round open.
  closings_.push_back({deadline, std::move(then)});
}

void ClaimJudge_Network::RunClosings(double now) {
  if (closings_.empty()) return;
  const bool waiting = AnyClaimWaits();
  std::vector<Closing> due;
  std::erase_if(closings_, [&](Closing& closing) {
    // A closing set for 20.3 runs earlier if no claim is left, and after 20.3 even if a claim made
    // at 20.2 still waits.
    if (waiting && now <= closing.deadline) return false;
    due.push_back(std::move(closing));
    return true;
  });
  for (const Closing& closing : due) closing.then();
}

void ClaimJudge_Network::Update() {
  const double now = Now();
  for (auto& [id, player] : players_) Expire(id, player, now);
  RunClosings(now);
}

void ClaimJudge_Network::WriteState(nlohmann::ordered_json& state) const {
  state["passagesSeen"] = passagesSeen_;
  state["countedClaims"] = countedClaims_;
  state["refusedClaims"] = refusedClaims_;
  state["refusedCalls"] = refusedCalls_;
}

}  // namespace game
