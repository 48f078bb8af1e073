/*
 * Finds the device's IPv4 address by resolving its own host name at Start, writes it to the label
 * and gives the networking layer a direct transport with it. Without an address, neither label nor
 * transport is touched.
 */
#include "game/multiplayer/connection/IPManager.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "engine/core/World.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/transport/EnetTransport.hpp"

namespace game {

engine::WorldInstance<IPManager> IPManager::instance;

void IPManager::Awake() {
  if (instance == nullptr) instance = this;
}

void IPManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void IPManager::Start() {
  const std::string address = GetLocalIPv4();
  if (address.empty()) return;
  if (ipText) ipText->text = address;
  auto* net = world().FindSystem<netcode::NetworkManager>();
  // Swapping the transport while the layer is listening would pull it from under the running
  // session.
  if (net == nullptr || net->IsListening()) return;
  auto transport = std::make_unique<netcode::EnetTransport>();
  transport->SetConnectionData(address, netcode::kDefaultGamePort);
  net->SetTransport(std::move(transport));
}

std::string IPManager::GetLocalIPv4() const {
  // The last byte of the zeroed buffer is held back, so a name cut at 255 characters still ends in
  // a zero.
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.data(), nullptr, &hints, &found) != 0) return {};
  // Owns the list, so the return inside the loop frees it too.
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, ::freeaddrinfo);
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    // AF_UNSPEC lets IPv6 entries in as well; they are passed over, and the first IPv4 entry that
    // converts is the answer.
    if (entry->ai_family != AF_INET) continue;
    std::array<char, INET_ADDRSTRLEN> text{};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (::inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size()) != nullptr) return text.data();
  }
  return {};
}

std::string IPManager::GetInputIP() const { return ipInputField ? ipInputField->text() : std::string(); }

}  // namespace game
