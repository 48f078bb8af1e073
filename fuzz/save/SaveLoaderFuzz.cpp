// Any bytes as a save file, read plain and scrambled: never a crash, and a record that loads (repaired
// where the game refuses a value) writes back to bytes that load to the same record with nothing to repair.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/JsonDataUtility.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool scrambled : {false, true}) {
    game::JsonDataUtility::encryptData = scrambled;
    std::vector<std::string> repairs;
    const auto record = game::JsonDataUtility::Decode(bytes, nullptr, &repairs);
    if (!record) continue;
    const auto again = game::JsonDataUtility::Decode(game::JsonDataUtility::Encode(*record), nullptr, &repairs);
    if (!again || !(*again == *record) || !repairs.empty()) std::abort();
  }
  return 0;
}
