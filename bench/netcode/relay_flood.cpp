// relay_flood: a burst of raw ENet CONNECTs that never answer, against an in-process relay with its
// full 4,095 slots, then an honest player signing in while the flood goes on; afterwards the relay is
// watched long enough for ENet to give up on every unanswered CONNECT (15.5 s of repeats).
//   relay_flood [--connects 4200] [--sources 1] [--ongoing-per-second 1000] [--tail-seconds 17] [--proven 1]
// --sources N sends from N sockets, each on its own loopback address (127.1.x.y): forged sources whose
// replies would land on a victim. After the burst the flood goes on at --ongoing-per-second while the
// player signs in (retrying each failed attempt, for up to 60 s). Prints the honest sign-in delay,
// the slots the flood took and the bytes the relay sent the flood's sources per byte they sent.
// --proven 1: every source first passes the address check and then sends one CONNECT it never
// finishes (real machines, not forged ones); the burst is then one CONNECT per source.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "relay/ConnectFlood.hpp"
#include "relay/RelayServer.hpp"
#include "sdk/online/RelayOnlineServices.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::size_t connects = 4200;
  std::size_t sources = 1;
  double ongoingPerSecond = 1000;
  double tailSeconds = 17;
  bool proven = false;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--connects") o.connects = std::stoul(argv[i + 1]);
    else if (arg == "--sources") o.sources = std::stoul(argv[i + 1]);
    else if (arg == "--ongoing-per-second") o.ongoingPerSecond = std::stod(argv[i + 1]);
    else if (arg == "--tail-seconds") o.tailSeconds = std::stod(argv[i + 1]);
    else if (arg == "--proven") o.proven = std::string_view(argv[i + 1]) == "1";
  }
  return o;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  relay::RelayServerSettings settings;
  settings.port = 0;
  settings.config.signingKey.fill(42);
  relay::RelayServer server(settings);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "relay_flood: %s\n", error.c_str());
    return 1;
  }
  relay::test::ConnectFlood flood(server.Port(), o.sources);

  // The burst, with the relay serviced between slices as its own thread would be.
  const auto burstStart = Clock::now();
  if (o.proven) {
    flood.SendHellos();
    for (int i = 0; i < 50; ++i) {
      server.ServiceOnce(std::chrono::milliseconds(1));
      flood.Drain();
    }
    flood.SendProofsAndConnects();
    server.ServiceOnce(std::chrono::milliseconds(0));
    flood.Drain();
  }
  for (std::size_t sent = 0; !o.proven && sent < o.connects; sent += 100) {
    flood.Send(std::min<std::size_t>(100, o.connects - sent));
    server.ServiceOnce(std::chrono::milliseconds(0));
    flood.Drain();
  }
  const double burstSeconds = Seconds(Clock::now() - burstStart);

  // An honest player signs in while the flood goes on, trying again whenever an attempt fails.
  sdk::online::RelayOnlineServices player({"127.0.0.1:" + std::to_string(server.Port())});
  player.Initialize([](const sdk::online::OnlineError&) {});
  bool signedIn = false;
  bool attempting = false;
  int attempts = 0;
  const auto joinStart = Clock::now();
  const auto floodGap = std::chrono::duration<double>(o.ongoingPerSecond > 0 ? 1 / o.ongoingPerSecond : 1e9);
  auto lastConnect = Clock::now();
  while (!signedIn && Clock::now() - joinStart < std::chrono::seconds(60)) {
    if (!attempting) {
      attempting = true;
      ++attempts;
      player.SignInAnonymously([&](const sdk::online::OnlineResult<std::string>& r) {
        signedIn = r.Ok();
        attempting = false;
      });
    }
    if (Clock::now() - lastConnect >= floodGap) {
      flood.Send(1);
      lastConnect = Clock::now();
    }
    server.ServiceOnce(std::chrono::milliseconds(0));
    player.Poll();
    flood.Drain();
  }
  const double joinSeconds = Seconds(Clock::now() - joinStart);

  const auto tail = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.tailSeconds));
  const auto tailEnd = Clock::now() + tail;
  while (Clock::now() < tailEnd) {
    server.ServiceOnce(std::chrono::milliseconds(1));
    flood.Drain();
  }

  std::printf("flood: %zu datagrams (%zu bytes) from %zu source%s%s, burst sent in %.2f s\n", flood.DatagramsSent(),
              flood.BytesSent(), o.sources, o.sources == 1 ? "" : "s",
              o.proven ? ", each through the address check" : "", burstSeconds);
  if (signedIn) {
    std::printf("honest sign-in during the flood: %.1f ms (%d attempt%s)\n", joinSeconds * 1000, attempts,
                attempts == 1 ? "" : "s");
  } else {
    std::printf("honest sign-in during the flood: none in %.1f s (%d attempts)\n", joinSeconds, attempts);
  }
  std::printf("flood CONNECTs given a peer slot (for a while at least): %zu; the relay has %zu\n", flood.SlotsTaken(),
              settings.maxPeers);
  std::printf("replies to the flood: %zu datagrams, %zu bytes: %.2f bytes out per byte in (over %.0f s)\n",
              flood.DatagramsReceived(), flood.BytesReceived(),
              flood.BytesSent() ? static_cast<double>(flood.BytesReceived()) / static_cast<double>(flood.BytesSent())
                                : 0.0,
              o.tailSeconds);
  if (flood.SlotsTaken() > 0) {
    std::printf("per CONNECT that took a slot: %.2f replies, %.2f bytes out per byte in\n",
                static_cast<double>(flood.DatagramsReceived()) / static_cast<double>(flood.SlotsTaken()),
                static_cast<double>(flood.BytesReceived()) / (52.0 * static_cast<double>(flood.SlotsTaken())));
  }
  return 0;
}
