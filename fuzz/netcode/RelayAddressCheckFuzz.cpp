// Fuzzes the relay's address check (ConnectGate), the code every datagram from anyone meets first.
// Input: steps of [operation][source][length][bytes]. Operations send a raw datagram, a Hello, a proof
// with the right cookie for that source, an ENet CONNECT with the given tail, report the source
// connected, or let time pass. Small caps so that their edges are reached.
// Invariants: no crash; a reply only to a Hello and never larger than it; a CONNECT passes only from
// a source whose proof is live; never more half-open entries than the caps allow.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "netcode/codec/RelayAddressCheck.hpp"
#include "relay/ConnectGate.hpp"

using namespace netcode;
using namespace relay;

namespace {

constexpr std::array<SourceAddress, 6> kSources = {{{0x0100007F, 1000},
                                                    {0x0100007F, 1001},
                                                    {0x0100007F, 1002},
                                                    {0x0200007F, 1000},
                                                    {0x0200007F, 1001},
                                                    {0x0300007F, 1000}}};

std::vector<std::uint8_t> ConnectWithTail(std::span<const std::uint8_t> tail) {
  std::vector<std::uint8_t> d = {0x8F, 0xFF, 0, 0, 0x82, 0xFF, 0, 1};
  d.resize(52, 0);
  std::copy_n(tail.begin(), std::min<std::size_t>(tail.size(), d.size() - 8), d.begin() + 8);
  return d;
}

bool AddressedToNoPeer(std::span<const std::uint8_t> d) {
  return d.size() >= 2 && (d[0] & 0x0F) == 0x0F && d[1] == 0xFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ManualClock clock;
  ConnectGateConfig config;
  config.maxHalfOpenPerAddress = 2;
  config.maxHalfOpen = 4;
  ConnectGate gate(config, clock);

  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint8_t operation = data[at] % 7;
    const SourceAddress from = kSources[data[at + 1] % kSources.size()];
    const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
    const std::span<const std::uint8_t> bytes(data + at + 3, length);
    at += 3 + length;

    std::vector<std::uint8_t> datagram;
    switch (operation) {
      case 0: datagram.assign(bytes.begin(), bytes.end()); break;
      case 1: {
        const auto hello = EncodeAddressCheck({AddressCheckType::Hello, {}});
        datagram.assign(hello.begin(), hello.end());
        break;
      }
      case 2: {
        const auto proof = EncodeAddressCheck({AddressCheckType::Proof, gate.CookieFor(from)});
        datagram.assign(proof.begin(), proof.end());
        break;
      }
      case 3: datagram = ConnectWithTail(bytes); break;
      case 4: gate.Connected(from); continue;
      case 5:
        clock.Advance(std::chrono::milliseconds(100) * (length + 1));
        gate.Tick();
        continue;
      default: {
        // A datagram that starts like an address-check message, the rest from the input.
        datagram.assign(kAddressCheckMagic.begin(), kAddressCheckMagic.end());
        datagram.insert(datagram.end(), bytes.begin(), bytes.end());
        break;
      }
    }
    const bool wasProven = gate.MayStayHalfOpen(from);
    const ConnectGate::Verdict verdict = gate.Filter(from, datagram);
    if (verdict.kind == ConnectGate::Verdict::Kind::Reply) {
      const auto asked = ParseAddressCheck(datagram);
      if (!asked || asked->type != AddressCheckType::Hello || verdict.reply.size() > datagram.size()) std::abort();
    }
    if (verdict.kind == ConnectGate::Verdict::Kind::Pass && AddressedToNoPeer(datagram) && !wasProven) std::abort();
    if (gate.HalfOpen() > config.maxHalfOpen) std::abort();
  }
  return 0;
}
