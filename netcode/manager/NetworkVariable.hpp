#pragma once
// A replicated variable, declared as a member of a NetworkBehaviour:
//   NetworkVariable<std::int32_t> ballTypeID{this, -1};   // the host writes, everyone reads
// A write by a device without the permission is refused with an error in the log. A change travels
// reliably and in order with the remote calls; every device raises onValueChanged(previous, current)
// when the value it holds changes (the writer at once, the others on arrival). A device that joins
// later receives the current value with the object, without a change notice.

#include <cstdint>
#include <utility>

#include "engine/core/Broadcast.hpp"
#include "netcode/codec/Value.hpp"
#include "netcode/manager/RpcValue.hpp"

namespace netcode {

class NetworkBehaviour;

enum class VariableRead : std::uint8_t { Everyone, Owner };
enum class VariableWrite : std::uint8_t { Server, Owner };

class NetworkVariableBase {
 public:
  NetworkVariableBase(NetworkBehaviour& behaviour, VariableRead read, VariableWrite write);
  NetworkVariableBase(const NetworkVariableBase&) = delete;
  NetworkVariableBase& operator=(const NetworkVariableBase&) = delete;
  virtual ~NetworkVariableBase() = default;

  [[nodiscard]] VariableRead ReadPermission() const { return read_; }
  [[nodiscard]] VariableWrite WritePermission() const { return write_; }
  [[nodiscard]] std::uint16_t Index() const { return index_; }
  [[nodiscard]] NetworkBehaviour& Behaviour() const { return behaviour_; }
  // Whether the local device may write now (or the object is not spawned, when anyone may set it).
  [[nodiscard]] bool CanWrite() const;

  [[nodiscard]] virtual Value ToWire() const = 0;
  // Takes a value from the wire; false when its type is not this variable's.
  virtual bool FromWire(const Value& value, bool notify) = 0;

 protected:
  // Checks the permission, logging an error when it is missing.
  bool CheckWrite() const;
  // Sends the current value to the devices that read it.
  void Publish();

 private:
  NetworkBehaviour& behaviour_;
  VariableRead read_;
  VariableWrite write_;
  std::uint16_t index_ = 0;
};

template <class T>
  requires RpcValueType<T>
class NetworkVariable final : public NetworkVariableBase {
 public:
  template <class Owner>
  explicit NetworkVariable(Owner* owner, T initial = T{}, VariableRead read = VariableRead::Everyone,
                           VariableWrite write = VariableWrite::Server)
      : NetworkVariableBase(*owner, read, write), value_(std::move(initial)) {}

  [[nodiscard]] const T& Value() const { return value_; }

  void SetValue(const T& value) {
    if (!CheckWrite() || value == value_) return;
    T previous = std::exchange(value_, value);
    Publish();
    onValueChanged.Raise(previous, value_);
  }

  [[nodiscard]] netcode::Value ToWire() const override { return RpcValue<T>::To(value_); }

  bool FromWire(const netcode::Value& wire, bool notify) override {
    T incoming{};
    if (!RpcValue<T>::From(wire, incoming)) return false;
    if (incoming == value_) return true;
    T previous = std::exchange(value_, std::move(incoming));
    if (notify) onValueChanged.Raise(previous, value_);
    return true;
  }

  engine::Broadcast<const T&, const T&> onValueChanged;

 private:
  T value_;
};

}  // namespace netcode
