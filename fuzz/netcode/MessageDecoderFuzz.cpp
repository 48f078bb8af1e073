// Fuzzes the message decoders: any input decodes or is refused, never reads out of bounds, and whatever
// decodes encodes back to exactly the same bytes (each value has one encoding).

#include <cstdint>
#include <cstdlib>
#include <span>

#include "netcode/codec/ByteReader.hpp"
#include "netcode/codec/NetMessages.hpp"
#include "netcode/codec/RelayMessages.hpp"
#include "netcode/codec/Value.hpp"

using namespace netcode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  const auto message = DecodeMessage(bytes);
  if (message) {
    const auto again = EncodeMessage(message.Value());
    if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
  } else if (message.Error().offset > size) {
    std::abort();
  }

  const auto relay = DecodeRelayMessage(bytes);
  if (relay) {
    const auto again = EncodeRelayMessage(relay.Value());
    if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
  }

  const auto view = ReadRelayData(bytes);
  if (view && (view.Value().payload.data() < data || view.Value().payload.data() + view.Value().payload.size() > data + size)) {
    std::abort();
  }

  // Loose values, as a decoder of remote-call arguments reads them.
  ByteReader reader(bytes);
  for (int i = 0; i < 64 && reader.Ok() && reader.Remaining() > 0; ++i) ReadValue(reader);
  if (reader.Offset() > size) std::abort();
  return 0;
}
