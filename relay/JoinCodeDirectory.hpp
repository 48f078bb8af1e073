#pragma once
// The join codes of several relay nodes, in the Redis they share: each code names the node that holds
// its allocation ("HOST:PORT", as players reach it) and the allocation's id. A node claims a code only
// if no node holds it, refreshes the claims of its live allocations before they expire, and removes a
// claim when the allocation ends; a node that dies takes its claims with it once they expire.
// Every call throws RedisError when Redis cannot be reached.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "relay/RedisConnection.hpp"

namespace relay {

struct DirectoryEntry {
  std::string nodeAddress;
  std::string allocationId;
};

// A token bucket counted across every node: a burst, then perSecond.
struct SharedBucket {
  std::string key;
  double burst = 0;
  double perSecond = 0;
};

struct JoinLookup {
  bool anyBucketEmpty = false;
  std::optional<DirectoryEntry> entry;  // none when no node holds the code
};

class JoinCodeDirectory {
 public:
  static constexpr std::chrono::seconds kClaimLifetime{60};

  // nodeAddress is what other nodes hand out for this node's codes.
  JoinCodeDirectory(RedisAddress redis, std::string nodeAddress);

  const std::string& NodeAddress() const { return nodeAddress_; }
  // For a node whose port is known only once it listens; before its first allocation.
  void SetNodeAddress(std::string nodeAddress) { nodeAddress_ = std::move(nodeAddress); }
  // Registers the code for this node's allocation; false when some node already holds the code.
  bool Claim(const std::string& code, const std::string& allocationId);
  // Extends the claims of live allocations (code, allocation id), registering again any that Redis lost.
  void Refresh(const std::vector<std::pair<std::string, std::string>>& claims);
  // Removes the claim if it is still this node's.
  void Release(const std::string& code, const std::string& allocationId);
  std::optional<DirectoryEntry> Find(const std::string& code);

  // Whether any of the buckets is empty (looking, not taking) and where the code is held, asked in one
  // round trip: a join waits on it.
  JoinLookup LookUpJoin(const std::string& code, const std::vector<SharedBucket>& buckets);
  // Takes one from each bucket that has one, in one round trip.
  void TakeShared(const std::vector<SharedBucket>& buckets);

 private:
  std::string ValueOf(const std::string& allocationId) const { return nodeAddress_ + " " + allocationId; }

  RedisConnection redis_;
  std::string nodeAddress_;
};

}  // namespace relay
