// Any bytes as a save file, read plain and scrambled: never a crash, and a record that loads
// writes back to bytes that load to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/save/JsonDataUtility.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool scrambled : {false, true}) {
    game::JsonDataUtility::encryptData = scrambled;
    const auto record = game::JsonDataUtility::Decode(bytes);
    if (!record) continue;
    const auto again = game::JsonDataUtility::Decode(game::JsonDataUtility::Encode(*record));
    if (!again || !(*again == *record)) std::abort();
  }
  return 0;
}
