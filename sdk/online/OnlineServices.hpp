#pragma once
// The game's view of the online services: initialisation, anonymous sign-in, and relay allocations
// with join codes. Every request returns at once; its callback runs later, inside Poll(), on the thread
// that calls Poll() (the game's main thread). A vendor SDK could stand behind this interface; the local
// implementation is RelayOnlineServices, a client of swishvale-relay.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::online {

enum class OnlineErrorCode {
  None,
  Unreachable,      // the service is out of reach (no answer before the time-out)
  NotInitialized,   // Initialize() has not completed
  NotSignedIn,      // the request needs a signed-in player
  Unauthorized,     // the service refused the session
  NotFound,         // no such allocation or join code
  Full,             // the allocation admits nobody else
  LimitExceeded,    // a limit of the service (too many attempts or allocations)
  InvalidArgument,  // for example maxConnections out of range, a malformed address
  Internal,
};

struct OnlineError {
  OnlineErrorCode code = OnlineErrorCode::None;
  std::string message;
};

template <class T>
struct OnlineResult {
  std::optional<T> value;
  OnlineError error;
  bool Ok() const { return value.has_value(); }
};

// A host's allocation: its id (a GUID) and the connection data the relay gave this host.
struct Allocation {
  std::string allocationId;
  std::vector<std::uint8_t> connectionData;
  std::string region;
  std::string relayHost;
  std::uint16_t relayPort = 0;
};

// A client's place in a host's allocation.
struct JoinAllocation {
  std::string allocationId;
  std::vector<std::uint8_t> connectionData;
  std::vector<std::uint8_t> hostConnectionData;
  std::string relayHost;
  std::uint16_t relayPort = 0;
};

class OnlineServices {
 public:
  template <class T>
  using Callback = std::function<void(const OnlineResult<T>&)>;

  virtual ~OnlineServices() = default;

  virtual void Initialize(std::function<void(const OnlineError&)> done) = 0;
  virtual bool IsInitialized() const = 0;
  // Gives the player id.
  virtual void SignInAnonymously(Callback<std::string> done) = 0;
  virtual bool IsSignedIn() const = 0;
  virtual std::string PlayerId() const = 0;
  virtual std::string SessionToken() const = 0;

  // At most maxConnections peers besides the host; no region, so the service chooses.
  virtual void CreateAllocation(int maxConnections, Callback<Allocation> done) = 0;
  virtual void GetJoinCode(const std::string& allocationId, Callback<std::string> done) = 0;
  // The code goes to the service exactly as given: no trimming, no change of letter case.
  virtual void JoinAllocation(const std::string& joinCode, Callback<sdk::online::JoinAllocation> done) = 0;

  // Does the network work and runs the callbacks of finished requests.
  virtual void Poll() = 0;
};

}  // namespace sdk::online
