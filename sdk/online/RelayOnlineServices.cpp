/*
 * Turns each service call into a relay request and carries it over one ENet connection. The public
 * methods check their preconditions and pass a request with a finishing function to Submit, which
 * keeps it in pending_ under its id until an answer, a lost connection or the deadline removes it.
 * Poll drives the connection, matches answers to requests and then runs the callbacks that Later
 * put in ready_. Initialize must succeed before sign-in, and sign-in before the allocation calls.
 * Nothing is locked, so calls and Poll belong on one thread.
 */
#include "sdk/online/RelayOnlineServices.hpp"

#include <enet/enet.h>

#include "netcode/transport/EnetPeer.hpp"

namespace sdk::online {

using namespace netcode;

namespace {

// The ENet host and the connector are given the same count; requests themselves go out on channel
// 0.
constexpr std::uint8_t kRelayChannels = 5;

// JoinAllocation also uses this for a code it turns down locally, so the caller gets the same
// error as for a NotFound from the relay.
OnlineError FromStatus(RelayStatus status) {
  OnlineError error;
  switch (status) {
    case RelayStatus::Ok: error.code = OnlineErrorCode::None; break;
    case RelayStatus::Unauthorized: error.code = OnlineErrorCode::Unauthorized; break;
    case RelayStatus::NotFound: error.code = OnlineErrorCode::NotFound; break;
    case RelayStatus::Full: error.code = OnlineErrorCode::Full; break;
    case RelayStatus::LimitExceeded: error.code = OnlineErrorCode::LimitExceeded; break;
    case RelayStatus::InvalidArgument: error.code = OnlineErrorCode::InvalidArgument; break;
    case RelayStatus::Moved: error.code = OnlineErrorCode::NotFound; break;  // moved more than once
    case RelayStatus::Unavailable: error.code = OnlineErrorCode::Unreachable; break;
    case RelayStatus::HostNotConnected:
    case RelayStatus::Internal: error.code = OnlineErrorCode::Internal; break;
  }
  error.message = "the relay refused the request: " + std::string(ToString(status));
  return error;
}

// Leaves value empty, which is what makes Ok() false.
template <class T>
OnlineResult<T> Failed(const OnlineError& error) {
  OnlineResult<T> result;
  result.error = error;
  return result;
}

}  // namespace

RelayOnlineServices::RelayOnlineServices(RelayOnlineSettings settings, Clock& clock)
    : settings_(std::move(settings)), clock_(clock), connector_(clock) {}

// Closes the ENet host before the members, library_ among them, are destroyed. Callbacks still
// waiting in pending_ or ready_ are dropped without being run.
RelayOnlineServices::~RelayOnlineServices() { Disconnect(); }

// Checks the library and the address but contacts nobody, so success does not mean the relay can
// be reached. The first Submit opens the connection.
void RelayOnlineServices::Initialize(std::function<void(const OnlineError&)> done) {
  const auto address = ParseRelayAddress(settings_.relayAddress);
  OnlineError error;
  if (!library_.Ok()) {
    error = {OnlineErrorCode::Internal, "cannot initialise the network library"};
  } else if (!address) {
    error = {OnlineErrorCode::InvalidArgument, "the relay address \"" + settings_.relayAddress + "\" is not HOST:PORT"};
  } else {
    address_ = *address;
    initialized_ = true;
  }
  Later([done = std::move(done), error] {
    if (done) done(error);
  });
}

void RelayOnlineServices::SignInAnonymously(Callback<std::string> done) {
  if (!initialized_) {
    Later([done] { done(Failed<std::string>({OnlineErrorCode::NotInitialized, "online services are not initialised"})); });
    return;
  }
  RelayRequest request;
  request.type = RelayRequestType::SignIn;
  // Exactly one of response and error is non-null, and both are valid only during the call.
  Submit(request, [this, done](const RelayResponse* response, const OnlineError* error) {
    if (error) return done(Failed<std::string>(*error));
    playerId_ = response->playerId;
    // A non-empty token is what IsSignedIn() tests. It is stored before done runs, so the callback
    // can go straight on to CreateAllocation.
    token_ = response->token;
    OnlineResult<std::string> result;
    result.value = playerId_;
    done(result);
  });
}

void RelayOnlineServices::CreateAllocation(int maxConnections, Callback<Allocation> done) {
  if (!IsSignedIn()) {
    Later([done] { done(Failed<Allocation>({OnlineErrorCode::NotSignedIn, "not signed in"})); });
    return;
  }
  // Must come before the cast to unsigned below, where -1 would turn into 4294967295.
  if (maxConnections < 1) {
    Later([done] { done(Failed<Allocation>({OnlineErrorCode::InvalidArgument, "maxConnections must be at least 1"})); });
    return;
  }
  RelayRequest request;
  request.type = RelayRequestType::CreateAllocation;
  request.token = token_;
  request.maxConnections = static_cast<std::uint32_t>(maxConnections);
  Submit(request, [this, done](const RelayResponse* response, const OnlineError* error) {
    if (error) return done(Failed<Allocation>(*error));
    OnlineResult<Allocation> result;
    // address_ is read when the answer arrives, not when the request was made, so the result names
    // the node now in use.
    result.value = Allocation{response->allocationId, response->connectionData, response->region, address_.host,
                              address_.port};
    done(result);
  });
}

void RelayOnlineServices::GetJoinCode(const std::string& allocationId, Callback<std::string> done) {
  if (!IsSignedIn()) {
    Later([done] { done(Failed<std::string>({OnlineErrorCode::NotSignedIn, "not signed in"})); });
    return;
  }
  RelayRequest request;
  request.type = RelayRequestType::GetJoinCode;
  request.token = token_;
  request.allocationId = allocationId;
  Submit(request, [done](const RelayResponse* response, const OnlineError* error) {
    if (error) return done(Failed<std::string>(*error));
    OnlineResult<std::string> result;
    result.value = response->joinCode;
    done(result);
  });
}

void RelayOnlineServices::JoinAllocation(const std::string& joinCode, Callback<sdk::online::JoinAllocation> done) {
  if (!IsSignedIn()) {
    Later([done] { done(Failed<sdk::online::JoinAllocation>({OnlineErrorCode::NotSignedIn, "not signed in"})); });
    return;
  }
  // A code of exactly kMaxJoinCodeBytes is still sent.
  if (joinCode.size() > kMaxJoinCodeBytes) {
    // Longer than any code: the relay would not even read it.
    Later([done] { done(Failed<sdk::online::JoinAllocation>(FromStatus(RelayStatus::NotFound))); });
    return;
  }
  RelayRequest request;
  request.type = RelayRequestType::JoinAllocation;
  request.token = token_;
  request.joinCode = joinCode;
  Submit(request, [this, done](const RelayResponse* response, const OnlineError* error) {
    if (error) return done(Failed<sdk::online::JoinAllocation>(*error));
    OnlineResult<sdk::online::JoinAllocation> result;
    // After a move address_ is the node that answered, so the caller gets the address where the
    // allocation was found.
    result.value = sdk::online::JoinAllocation{response->allocationId, response->connectionData,
                                          response->hostConnectionData, address_.host, address_.port};
    done(result);
  });
}

void RelayOnlineServices::Submit(RelayRequest request, Finish finish) {
  request.requestId = nextRequestId_++;
  if (!EnsureConnecting()) {
    const OnlineError error{OnlineErrorCode::Unreachable, "cannot reach the relay at " + address_.ToString()};
    Later([finish = std::move(finish), error] { finish(nullptr, &error); });
    return;
  }
  Pending pending;
  pending.request = std::move(request);
  // The time-out covers connecting and any move to another node as well as the answer. With the
  // default 5 seconds, a request made at 10 s fails in the first Poll at or after 15 s.
  pending.deadline = clock_.Now() + settings_.requestTimeout;
  pending.finish = std::move(finish);
  pending_.emplace(pending.request.requestId, std::move(pending));
  // Does nothing until ENet is connected; the connect event in Poll calls it again for what has
  // waited.
  SendPending();
}

// Returns true if an attempt is under way or the connection is up, so requests share one
// connection. An existing host_ is reused after the connector was reset.
bool RelayOnlineServices::EnsureConnecting() {
  if (connector_.Started()) return true;
  ENetAddress address{};
  if (enet_address_set_host(&address, address_.host.c_str()) != 0) return false;
  // Two different variables: address is ENet's local struct, address_ the relay address in use.
  address.port = address_.port;
  if (!host_) host_ = enet_host_create(nullptr, 1, kRelayChannels, 0, 0);
  if (!host_) return false;
  connected_ = false;
  return connector_.Begin(host_, address, kRelayChannels);
}

void RelayOnlineServices::SendPending() {
  if (!connected_ || !relay_) return;
  for (auto& [id, pending] : pending_) {
    if (pending.sent) continue;
    const auto bytes = EncodeRelayMessage(pending.request);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet only when the send succeeds; otherwise it must be destroyed here.
    if (packet && enet_peer_send(relay_, 0, packet) != 0) enet_packet_destroy(packet);
    pending.sent = true;
  }
  enet_host_flush(host_);
}

void RelayOnlineServices::Poll() {
  if (host_) {
    ENetPeer* const peer = connector_.Pump();
    if (!relay_ && peer) {
      relay_ = peer;
      // No match runs on this connection: the relay holds it to the long silence limit.
      netcode::SetPeerKeepAlive(relay_, netcode::kRelayIdleKeepAliveInterval);
    }
    // The loop tests host_ and relay_ again each round, because handling an event can clear relay_
    // or replace the host.
    ENetEvent event;
    // Until the relay has answered the address check, the connector reads the socket, not ENet.
    while (host_ && relay_ && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          connected_ = true;
          SendPending();
          break;
        case ENET_EVENT_TYPE_RECEIVE: {
          auto decoded = DecodeRelayMessage({event.packet->data, event.packet->dataLength});
          // A received packet belongs to the receiver, so it is freed before the early exits
          // below.
          enet_packet_destroy(event.packet);
          if (!decoded || !std::holds_alternative<RelayResponse>(decoded.Value())) break;
          const RelayResponse& response = std::get<RelayResponse>(decoded.Value());
          auto it = pending_.find(response.requestId);
          // Drops an answer whose request has already timed out or failed, or whose type does not
          // match the request.
          if (it == pending_.end() || it->second.request.type != response.type) break;
          if (response.status == RelayStatus::Moved && !it->second.moved) {
            // Set before FollowToNode, which may empty pending_ and leave the iterator invalid. A
            // second Moved then falls through to FromStatus and ends as NotFound.
            it->second.moved = true;
            FollowToNode(response.nodeAddress);
            break;
          }
          // Taken out and erased before the call, since the callback may submit new requests and
          // change pending_.
          Finish finish = std::move(it->second.finish);
          pending_.erase(it);
          if (response.status == RelayStatus::Ok) {
            finish(&response, nullptr);
          } else {
            const OnlineError error = FromStatus(response.status);
            finish(nullptr, &error);
          }
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
          // ENet has already given up the peer. The host and the session token are kept, so the
          // next request can reconnect without a new sign-in.
          relay_ = nullptr;
          connector_.Reset();
          connected_ = false;
          FailAll({OnlineErrorCode::Unreachable, "lost the connection to the relay at " + address_.ToString()});
          break;
        case ENET_EVENT_TYPE_NONE: break;
      }
    }
  }
  const TimePoint now = clock_.Now();
  bool expired = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.deadline <= now) {
      Finish finish = std::move(it->second.finish);
      it = pending_.erase(it);
      const OnlineError error{OnlineErrorCode::Unreachable,
                              "no answer from the relay at " + address_.ToString() + ": the service is out of reach"};
      // Queued rather than called, so no callback changes pending_ during this loop. It still runs
      // at the end of this same Poll.
      Later([finish = std::move(finish), error] { finish(nullptr, &error); });
      expired = true;
    } else {
      ++it;
    }
  }
  // A connection that never answered is dropped, so the next request tries afresh.
  if (expired && !connected_ && connector_.Started()) {
    // A reset drops the peer at once and raises no disconnect event.
    if (relay_) enet_peer_reset(relay_);
    relay_ = nullptr;
    connector_.Reset();
  }
  if (host_) enet_host_flush(host_);
  // Callbacks may make new requests; those run on a later Poll.
  if (ready_.empty()) return;
  std::deque<std::function<void()>> ready;
  // Swapping leaves ready_ empty, so a callback that calls Later does not alter the queue being
  // walked.
  ready.swap(ready_);
  for (auto& callback : ready) callback();
}

void RelayOnlineServices::FollowToNode(const std::string& nodeAddress) {
  const auto address = ParseRelayAddress(nodeAddress);
  if (!address) {
    FailAll({OnlineErrorCode::Internal, "the relay named a node that is not HOST:PORT: " + nodeAddress});
    return;
  }
  // The session is good at every node: what was waiting goes to the new node, which serves from now on.
  Disconnect();
  address_ = *address;
  // Requests already sent to the old node are sent again too, with the same ids and their original
  // deadlines.
  for (auto& [id, pending] : pending_) pending.sent = false;
  if (!EnsureConnecting()) FailAll({OnlineErrorCode::Unreachable, "cannot reach the relay at " + address_.ToString()});
}

void RelayOnlineServices::FailAll(const OnlineError& error) {
  auto pending = std::move(pending_);
  // A moved-from map is only guaranteed to be valid, not empty, so it is cleared explicitly.
  pending_.clear();
  for (auto& [id, p] : pending) {
    Later([finish = std::move(p.finish), error] { finish(nullptr, &error); });
  }
}

void RelayOnlineServices::Disconnect() {
  if (host_) {
    // The peer lives inside the host, so it must be told before the host is destroyed. pending_ is
    // left alone, which lets FollowToNode carry requests over.
    if (relay_) enet_peer_disconnect_now(relay_, 0);
    enet_host_destroy(host_);
  }
  host_ = nullptr;
  connector_.Reset();
  relay_ = nullptr;
  connected_ = false;
}

}  // namespace sdk::online
