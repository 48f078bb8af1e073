#pragma once
// A store that times every call into another store for the node's metrics, and otherwise passes
// everything through unchanged.

#include "relay/api/NodeMetrics.hpp"
#include "relay/api/ServicesStore.hpp"

namespace relay::api {

class TimedServicesStore final : public ServicesStore {
 public:
  // Both must outlive this store.
  TimedServicesStore(ServicesStore& inner, NodeMetrics& metrics) : inner_(inner), metrics_(metrics) {}

  SubmitOutcome SubmitScore(const std::string& board, const std::string& playerId, std::int64_t score,
                            std::int64_t nowSeconds) override;
  std::vector<BoardEntry> Top(const std::string& board, std::size_t count) override;
  std::optional<BoardEntry> EntryOf(const std::string& board, const std::string& playerId) override;
  void AppendAnalytics(const std::string& playerId, const std::vector<AnalyticsEvent>& events,
                       std::int64_t nowSeconds) override;
  std::int64_t AnalyticsCount() override;
  bool Reachable() override;
  std::optional<bool> TakeSharedAllowance(const std::string& key, double burst, double perSecond) override;

 private:
  template <typename Call>
  auto Timed(Call&& call);

  ServicesStore& inner_;
  NodeMetrics& metrics_;
};

}  // namespace relay::api
