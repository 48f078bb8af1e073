#pragma once
// Remote calls, declared as members of a NetworkBehaviour:
//   ServerRpc<std::int32_t> BallTappedServerRPC{this, "BallTappedServerRPC", &Ball::OnBallTapped, RpcOwnership::OwnerOnly};
//   ClientRpc<std::int32_t> BallTappedClientRPC{this, "BallTappedClientRPC", &Ball::OnBallTappedClient};
//   BallTappedServerRPC(+1);                 // runs on the host
//   BallTappedClientRPC(+1);                 // runs on every device, the host's own included
//   BallTappedClientRPC.SendTo({clientId}, +1);  // runs on the listed clients only
// A handler takes the call's arguments and, optionally, a trailing const RpcContext& that names the
// sending client. Calls are numbered in declaration order, which both devices share because they run
// the same code. Every call travels reliably and in order with the other calls and variable updates.

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "netcode/codec/Value.hpp"
#include "netcode/manager/RpcValue.hpp"

namespace netcode {

class NetworkBehaviour;

enum class RpcKind : std::uint8_t { Server, Client };
enum class RpcOwnership : std::uint8_t { Anyone, OwnerOnly };

// Who sent the call being handled. On the host a call it sent itself names the host's own client id.
struct RpcContext {
  std::uint64_t senderClientId = 0;
};

class RpcBase {
 public:
  RpcBase(NetworkBehaviour& behaviour, std::string name, RpcKind kind, RpcOwnership ownership);
  RpcBase(const RpcBase&) = delete;
  RpcBase& operator=(const RpcBase&) = delete;
  virtual ~RpcBase() = default;

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] RpcKind Kind() const { return kind_; }
  [[nodiscard]] bool RequiresOwnership() const { return ownership_ == RpcOwnership::OwnerOnly; }
  [[nodiscard]] std::uint16_t Id() const { return id_; }
  [[nodiscard]] NetworkBehaviour& Behaviour() const { return behaviour_; }

  // Runs the handler with arguments read from the wire; false, with nothing run, when their number or
  // types do not match the declaration.
  virtual bool InvokeFromWire(const std::vector<Value>& args, const RpcContext& context) = 0;

 protected:
  // Decides where a call goes; true when the handler must run here, now.
  bool RouteServerCall(std::vector<Value> args, std::uint64_t& localSender);
  bool RouteClientCall(std::vector<Value> args, const std::vector<std::uint64_t>* targets,
                       std::uint64_t& localSender);

 private:
  NetworkBehaviour& behaviour_;
  std::string name_;
  RpcKind kind_;
  RpcOwnership ownership_;
  std::uint16_t id_ = 0;
};

namespace detail {

template <class... Args>
class TypedRpc : public RpcBase {
  static_assert((std::is_same_v<Args, std::decay_t<Args>> && ...), "declare remote-call arguments by value type");
  static_assert((RpcValueType<Args> && ...), "a remote-call argument type has no wire form");

 public:
  using Handler = std::function<void(const RpcContext&, const Args&...)>;

  bool InvokeFromWire(const std::vector<Value>& args, const RpcContext& context) override {
    if (args.size() != sizeof...(Args)) return false;
    std::tuple<Args...> decoded;
    if (!Decode(args, decoded, std::index_sequence_for<Args...>{})) return false;
    std::apply([&](const Args&... values) { handler_(context, values...); }, decoded);
    return true;
  }

 protected:
  template <class Owner, class F>
  TypedRpc(Owner* owner, std::string name, F handler, RpcKind kind, RpcOwnership ownership)
      : RpcBase(*owner, std::move(name), kind, ownership), handler_(Bind(owner, std::move(handler))) {}

  static std::vector<Value> Encode(const Args&... args) { return {RpcValue<Args>::To(args)...}; }
  void Run(std::uint64_t sender, const Args&... args) { handler_(RpcContext{sender}, args...); }

 private:
  template <std::size_t... I>
  static bool Decode(const std::vector<Value>& args, std::tuple<Args...>& out, std::index_sequence<I...>) {
    return (RpcValue<Args>::From(args[I], std::get<I>(out)) && ...);
  }

  template <class Owner, class F>
  static Handler Bind(Owner* owner, F handler) {
    return [owner, handler = std::move(handler)](const RpcContext& context, const Args&... args) {
      if constexpr (std::is_invocable_v<F&, Owner*, const Args&..., const RpcContext&>) {
        std::invoke(handler, owner, args..., context);
      } else if constexpr (std::is_invocable_v<F&, Owner*, const Args&...>) {
        std::invoke(handler, owner, args...);
      } else if constexpr (std::is_invocable_v<F&, const Args&..., const RpcContext&>) {
        std::invoke(handler, args..., context);
      } else {
        static_assert(std::is_invocable_v<F&, const Args&...>, "the handler does not take the call's arguments");
        std::invoke(handler, args...);
      }
    };
  }

  Handler handler_;
};

}  // namespace detail

// A call sent by any device that runs on the host. Owner-only calls are refused, with the error
// "Only the owner can invoke a ServerRpc that requires ownership!", when the sender does not own the
// object: on the sending device, and again on the host, which never trusts the sender to have checked.
template <class... Args>
class ServerRpc final : public detail::TypedRpc<Args...> {
 public:
  template <class Owner, class F>
  ServerRpc(Owner* owner, std::string name, F handler, RpcOwnership ownership)
      : detail::TypedRpc<Args...>(owner, std::move(name), std::move(handler), RpcKind::Server, ownership) {}

  void operator()(const Args&... args) {
    std::uint64_t sender = 0;
    if (this->RouteServerCall(this->Encode(args...), sender)) this->Run(sender, args...);
  }
};

// A call the host sends that runs on every connected device or on a target list. On the host it runs at
// once, inside the call, after the copies for the other devices have been queued, so that anything the
// handler sends in turn reaches them after this call.
template <class... Args>
class ClientRpc final : public detail::TypedRpc<Args...> {
 public:
  template <class Owner, class F>
  ClientRpc(Owner* owner, std::string name, F handler)
      : detail::TypedRpc<Args...>(owner, std::move(name), std::move(handler), RpcKind::Client, RpcOwnership::Anyone) {}

  void operator()(const Args&... args) {
    std::uint64_t sender = 0;
    if (this->RouteClientCall(this->Encode(args...), nullptr, sender)) this->Run(sender, args...);
  }

  void SendTo(const std::vector<std::uint64_t>& targetClientIds, const Args&... args) {
    std::uint64_t sender = 0;
    if (this->RouteClientCall(this->Encode(args...), &targetClientIds, sender)) this->Run(sender, args...);
  }
};

}  // namespace netcode
