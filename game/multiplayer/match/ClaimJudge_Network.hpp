#pragma once
// The host's judge of what the other phone claims. A goal claim counts only when the host's own copy
// of the claimant's ball came down through the ring (a passage its goal witness reports) from a second
// before the claim to half a second after it, and one goal per player per hoop placement at most. The
// calls an honest phone sends only along with its own goal (the hoop's move, the hazard roll, the
// round-one check) are granted once per goal the host saw; one that arrives before its goal's claim
// waits for it a moment. The host's own calls are not judged: its phone decides everything shared anyway.
// Every refusal is counted; the log hears of them sparingly.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/WorldInstance.hpp"
#include "game/multiplayer/match/RefusalLog.hpp"

namespace game {

class ClaimJudge_Network : public engine::Component {
 public:
  static engine::WorldInstance<ClaimJudge_Network> instance;

  // Tuned to a link of 100 ms ± 30 ms with lost datagrams: the host shows the other ball about a
  // transit plus the interpolation's delay late, so its passage mostly follows the claim; a claim
  // resent after a loss comes after its passage.
  static constexpr double kPassageBeforeClaimSeconds = 1.0;
  static constexpr double kPassageAfterClaimSeconds = 0.5;
  // How long a goal's calls may come before or after its claim.
  static constexpr double kFollowUpSeconds = 1.0;
  // Calls waiting for a claim, per player, beyond which more are refused at once.
  static constexpr std::size_t kMostWaiting = 8;

  enum class FollowUp : std::uint8_t { HoopMove, HazardRoll, RoundCheck };
  static constexpr std::size_t kFollowUps = 3;

  // The player's ball came down through the ring of the given hoop placement, as the host shows it.
  void RecordPassage(std::uint64_t player, std::uint32_t placement);
  // A goal claimed by the other phone's player. count runs once a passage backs the claim and says
  // whether the goal was counted after all; refuse runs, with the reason, when none does.
  void Claim(std::uint64_t player, std::function<bool()> count, std::function<void(std::string_view why)> refuse);
  // A call an honest phone sends only along with its player's goal: run once the host saw that goal.
  void FollowGoal(std::uint64_t player, FollowUp what, std::string_view call, std::function<void()> run);
  // Host, closing a round: then runs once the other phone's claims that wait for their ball now are
  // decided (half a second at most), so that a goal which reached the host in time counts in its round.
  void AfterWaitingClaims(std::function<void()> then);
  // A call refused by its own component's rule, counted and logged with the others.
  void Refuse(std::uint64_t sender, std::string_view call, std::string_view why);

  [[nodiscard]] std::int32_t PassagesSeen() const { return passagesSeen_; }
  [[nodiscard]] std::int32_t CountedClaims() const { return countedClaims_; }
  [[nodiscard]] std::int32_t RefusedClaims() const { return refusedClaims_; }
  [[nodiscard]] std::int32_t RefusedCalls() const { return refusedCalls_; }

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Passage {
    double time = 0;
    std::uint32_t placement = 0;
  };
  struct PendingClaim {
    double deadline = 0;
    std::function<bool()> count;
    std::function<void(std::string_view)> refuse;
  };
  struct WaitingCall {
    double deadline = 0;
    FollowUp what = FollowUp::HoopMove;
    std::string call;
    std::function<void()> run;
  };
  struct Player {
    std::deque<Passage> passages;
    std::optional<PendingClaim> pending;
    // The placement of the player's last counted goal: passages there are spent.
    std::optional<std::uint32_t> scoredPlacement;
    bool credits[kFollowUps] = {false, false, false};
    double creditsUntil = 0;
    std::vector<WaitingCall> waiting;
  };

  [[nodiscard]] double Now() const;
  // Takes the oldest unspent passage; false when there is none.
  static bool SpendPassage(Player& player);
  void Decide(std::uint64_t id, Player& player);
  void RunWaitingCalls(std::uint64_t id, Player& player);
  void Expire(std::uint64_t id, Player& player, double now);

  struct Closing {
    double deadline = 0;
    std::function<void()> then;
  };
  [[nodiscard]] bool AnyClaimWaits() const;
  void RunClosings(double now);

  std::map<std::uint64_t, Player> players_;
  std::vector<Closing> closings_;
  RefusalLog log_;
  std::int32_t passagesSeen_ = 0;
  std::int32_t countedClaims_ = 0;
  std::int32_t refusedClaims_ = 0;
  std::int32_t refusedCalls_ = 0;
};

}  // namespace game
