// The players' names cross from one device to the other: whatever a device sends, the other shows
// plain, short text, and a device cannot pass itself off as the host.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/connection/PlayerNames.hpp"
#include "netcode/manager/NetFixture.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace game {
namespace {

// Each row runs through PlainPlayerName with "Player 2" as the fallback, which is returned when
// nothing visible is left. Tags go before the length is counted, so three nested tags do not use
// up the 16 characters.
TEST(PlayerNames, ANameIsPlainTrimmedShortAndNeverEmpty) {
  struct Case {
    const char* raw;
    const char* shown;
  };
  // The limit counts characters, not bytes: the accented name keeps 16 characters in 18 bytes.
  // Trimming also follows the cut: "fifteen chars" is 13 characters, so with two spaces the x is
  // the 16th and stays, while with three the cut leaves trailing spaces, which go too. Literals
  // are split after some hex escapes because a following letter such as "a" would be read as part
  // of the escape.
  const Case cases[] = {
      {"Ann", "Ann"},
      {"  Ann  ", "Ann"},
      {"", "Player 2"},
      {"   ", "Player 2"},
      {"<b></b>", "Player 2"},
      {"<color=#FF0000>Eve</color>", "Eve"},
      {"<size=400>Big<br>Name", "BigName"},
      {"Tab\tand\nline\x01", "Tabandline"},
      {"a<b", "a"},
      {"x > y", "x  y"},
      {"Sixteen chars ok!!", "Sixteen chars ok"},
      {"Zo\xC3\xAB Ma\xC3\xAF" "a Lindqvist-Berg", "Zo\xC3\xAB Ma\xC3\xAF" "a Lindqvi"},
      {"fifteen chars  x", "fifteen chars  x"},
      {"fifteen chars   x", "fifteen chars"},
      {"bad\xFF\xFEutf8", "badutf8"},
      {"<color=#ff0000>Ada</color> Lovelace", "Ada Lovelace"},
      {"<b><i><size=40>Sixteen</size></i></b> chars ok!!", "Sixteen chars ok"},
      // U+202A to U+202E and U+2066 to U+2069: the embeddings, overrides and isolates.
      {"\xE2\x80\xAE" "Eve" "\xE2\x80\xAC", "Eve"},
      {"\xE2\x80\xAA" "A" "\xE2\x80\xAB" "n" "\xE2\x80\xAD" "n", "Ann"},
      {"\xE2\x81\xA6" "Bo" "\xE2\x81\xA7" "b" "\xE2\x81\xA8\xE2\x81\xA9", "Bob"},
      {"\xE2\x80\xAE", "Player 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainPlayerName(c.raw, "Player 2", MenuManager_Network::kPlayerNameLimit), c.shown) << c.raw;
}

// Both devices in one process, each with the whole two-player scene, over the in-memory network.
class LobbyPair : public ::testing::Test {
 protected:
  // Both scenes are booted before the two sides connect, so each lobby is already in place when
  // the first network messages pass.
  void SetUp() override {
    engine::log::ClearRecent();
    Build(pair_.host.world, hostDir_);
    Build(pair_.client.world, clientDir_);
    pair_.Connect();
    pair_.Step(10);
  }

  static void Build(engine::World& world, const testsupport::TempDir& dir) {
    testsupport::BootGame(world, {.dataDirectory = dir.path(), .scene = kNetworkScene, .input = std::nullopt, .nullAudio = false});
    world.Frame(netcode::test::kFrame);
  }
  static MenuManager_Network& Lobby(engine::World& world) { return *world.FindFirst<MenuManager_Network>(); }
  // Finds the number a remote call travels under from its name. An unknown name fails the test but
  // does not stop it, and 0 is returned.
  static std::uint16_t RpcId(const MenuManager_Network& lobby, const std::string& name) {
    for (const netcode::RpcBase* rpc : lobby.Rpcs()) {
      if (rpc->Name() == name) return rpc->Id();
    }
    ADD_FAILURE() << "no remote call " << name;
    return 0;
  }
  // The world is made current for the call, and the steps then give the name time to cross to the
  // other device.
  void SetName(engine::World& world, const std::string& name) {
    const engine::World::Scope scope(world);
    Lobby(world).SetPlayerName(name);
    pair_.Step(30);
  }

  testsupport::TempDir hostDir_;
  testsupport::TempDir clientDir_;
  // Declared after the directories, so it is destroyed before them.
  netcode::test::NetPair pair_;
};

TEST_F(LobbyPair, EachNameReachesBothDevicesAsPlainTextWithItsSidesDefault) {
  SetName(pair_.host.world, "");
  SetName(pair_.client.world, "  <color=#FF0000>Eve</color>\x07 ");
  for (engine::World* world : {&pair_.host.world, &pair_.client.world}) {
    const MenuManager_Network& lobby = Lobby(*world);
    EXPECT_EQ(lobby.inGameHostPlayerName->text, "(Host)Player 1");
    EXPECT_EQ(lobby.inGameClientPlayerName->text, "Eve");
    EXPECT_FALSE(lobby.inGameClientPlayerName->richText);
  }
  // Clearing a name that was set must bring the default back, not leave "Eve". The host's name
  // without its tags is cut after 16 characters, in the middle of "whole".
  SetName(pair_.client.world, "");
  SetName(pair_.host.world, "<size=300>Boss</size> of the whole court");
  for (engine::World* world : {&pair_.host.world, &pair_.client.world}) {
    EXPECT_EQ(Lobby(*world).inGameClientPlayerName->text, "Player 2");
    EXPECT_EQ(Lobby(*world).inGameHostPlayerName->text, "Boss of the whol");
  }
}

TEST_F(LobbyPair, ACraftedClientCannotNameTheHostAndItsOwnNameShowsPlain) {
  SetName(pair_.host.world, "Hostess");
  netcode::test::RawClient rogue(pair_, "rogue");
  ASSERT_TRUE(rogue.Join());
  MenuManager_Network& hostLobby = Lobby(pair_.host.world);
  const netcode::NetworkObjectId id = hostLobby.networkObject()->Id();
  const std::uint16_t behaviour = hostLobby.BehaviourIndex();
  // The object id and behaviour index come from the host's own lobby, so each message is addressed
  // to a real target and cannot fail merely for going astray.
  const auto call = [&](const char* name, const std::string& text) {
    rogue.Send(netcode::EncodeMessage(netcode::RpcMessage{id, behaviour, RpcId(hostLobby, name), {netcode::Value{text}}}));
  };

  // None of these four may take effect: the first is a server call kept for the owner, which
  // accounts for the log line checked below, and the others are calls meant to go from host to
  // clients.
  call("SetHostNameServerRPC", "Mallory");
  call("SetHostNameClientRPC", "Mallory");
  call("SetClientNameClientRPC", "Mallory");
  rogue.Send(netcode::EncodeMessage(netcode::RpcMessage{id, behaviour, RpcId(hostLobby, "StartGameClientRpc"), {}}));
  rogue.Step(30);
  for (engine::World* world : {&pair_.host.world, &pair_.client.world}) {
    EXPECT_EQ(Lobby(*world).inGameHostPlayerName->text, "Hostess");
    EXPECT_EQ(Lobby(*world).inGameClientPlayerName->text, "");
    EXPECT_NE(Lobby(*world).CurrentPage(), "match");
  }
  EXPECT_TRUE(netcode::test::LogHas("Only the owner can invoke a ServerRpc that requires ownership!"));

  // The same sender now uses the call open to it. The name arriving, without its tags and line
  // break, shows that the earlier messages were refused and not just lost.
  call("SetClientNameServerRPC", "<b>Mallory</b>\n<size=900>");
  rogue.Step(30);
  for (engine::World* world : {&pair_.host.world, &pair_.client.world}) EXPECT_EQ(Lobby(*world).inGameClientPlayerName->text, "Mallory");
}

TEST_F(LobbyPair, ASpawnNoticeForAClientThatIsGoneIsDroppedWithALogLine) {
  const engine::World::Scope scope(pair_.host.world);
  MenuManager_Network& lobby = Lobby(pair_.host.world);
  lobby.hostJoinStat->text = "before";
  // No client in this pair was given the id 77, and the marker text set above would reveal any
  // write to the label.
  lobby.OnNewPlayerSpawn(77);
  EXPECT_EQ(lobby.hostJoinStat->text, "before");
  EXPECT_TRUE(netcode::test::LogHas("a spawned ball for client 77"));
}

}  // namespace
}  // namespace game
