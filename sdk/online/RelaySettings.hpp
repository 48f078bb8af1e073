#pragma once
// Builds the transport's relay settings from an allocation, as the host and join sequences of the
// design do ("relay server data from the allocation, connection type udp").

#include <string>

#include "netcode/transport/RelayServerData.hpp"
#include "sdk/online/OnlineServices.hpp"

namespace sdk::online {

netcode::RelayServerData MakeRelayServerData(const Allocation& allocation, const std::string& sessionToken,
                                             const std::string& connectionType);
netcode::RelayServerData MakeRelayServerData(const JoinAllocation& allocation, const std::string& sessionToken,
                                             const std::string& connectionType);

}  // namespace sdk::online
