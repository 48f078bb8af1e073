/*
 * Tests the game's server-backed services as a player would use them: signing in through the
 * relay, then reporting scores and reading leaderboards over HTTP. Player bundles a client and its
 * services and turns each callback request into a blocking call by polling until it is answered.
 * Sessions are kept in the player's folder, so two players on one folder stand for two runs of the
 * same game. Further tests cover slow score verdicts, an unreachable server, update offers and the
 * ordering of version numbers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "ServicesStack.hpp"
#include "sdk/online/RelayOnlineServices.hpp"
#include "sdk/services/AppUpdate.hpp"
#include "sdk/services/ServerGameServices.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace sdk::services;
using testsupport::PollUntil;

std::unique_ptr<sdk::online::OnlineServices> OnlineAt(const std::string& relayAddress) {
  sdk::online::RelayOnlineSettings settings;
  settings.relayAddress = relayAddress;
  // A short limit, so that signing in at an unreachable relay fails within the time PollUntil
  // allows.
  settings.requestTimeout = std::chrono::milliseconds(500);
  return std::make_unique<sdk::online::RelayOnlineServices>(settings);
}

struct Player {
  // The default is read from default-constructed client settings, so a player behaves like an
  // ordinary client unless a test passes its own read time-out.
  Player(const testsupport::ServicesStack& stack, const std::filesystem::path& folder,
         std::chrono::milliseconds readTimeout = ServicesClientSettings{}.readTimeout)
      : client(ServicesClientSettings{.address = stack.HttpAddress(), .readTimeout = readTimeout}),
        services(client, OnlineAt(stack.RelayAddress()), folder) {
    std::filesystem::create_directories(folder);
  }

  // False means either a refused sign-in or no answer at all, but the second also fails the
  // expectation here.
  bool SignIn() {
    std::optional<bool> result;
    services.Authenticate([&result](bool ok) { result = ok; });
    EXPECT_TRUE(PollUntil([&] { return result.has_value(); }, [this] { services.Poll(); }));
    return result.value_or(false);
  }
  bool Report(const std::string& board, std::int64_t score) {
    std::optional<bool> result;
    services.ReportScore(board, score, testsupport::ClaimedReplay(score), [&result](bool ok) { result = ok; });
    EXPECT_TRUE(PollUntil([&] { return result.has_value(); }, [this] { services.Poll(); }));
    return result.value_or(false);
  }
  std::optional<LeaderboardPage> Load(const std::string& board) {
    // The outer optional says whether the callback has run, the inner one whether it brought a
    // page. A failed load therefore ends the wait instead of looking like silence.
    std::optional<std::optional<LeaderboardPage>> result;
    services.LoadScores(board, 10, [&result](const std::optional<LeaderboardPage>& page) { result = page; });
    EXPECT_TRUE(PollUntil([&] { return result.has_value(); }, [this] { services.Poll(); }));
    return result.value_or(std::nullopt);
  }

  // Must stay declared before services, which is constructed with it.
  ServicesClient client;
  ServerGameServices services;
};

TEST(ServerGameServices, SignsInReportsAndReadsTheBoardAndKeepsItsPlayerIdAcrossRuns) {
  const testsupport::TempDir dir;
  testsupport::ServicesStack stack(dir.path() / "server");
  std::string firstId;
  {
    // Lives only inside this block, so its client and services are gone before the next run opens
    // the same folder.
    Player first(stack, dir.path() / "a");
    ASSERT_TRUE(first.SignIn());
    firstId = first.services.PlayerId();
    EXPECT_EQ(firstId.size(), 32U);
    EXPECT_TRUE(first.Report("challenge", 8));
    EXPECT_FALSE(first.Report("nope", 8)) << "an unknown board is refused";
  }
  struct stat info{};
  ASSERT_EQ(::stat((dir.path() / "a" / kSessionFileName).c_str(), &info), 0);
  // The mask keeps only the permission bits; 0600 is read and write for the owner and nothing for
  // anyone else.
  EXPECT_EQ(info.st_mode & 0777, 0600U) << "the session is the player's alone";

  Player again(stack, dir.path() / "a");
  ASSERT_TRUE(again.SignIn());
  EXPECT_EQ(again.services.PlayerId(), firstId) << "the kept session was renewed";
  Player other(stack, dir.path() / "b");
  ASSERT_TRUE(other.SignIn());
  EXPECT_NE(other.services.PlayerId(), firstId);
  EXPECT_TRUE(other.Report("challenge", 3));

  const auto page = other.Load("challenge");
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->entries.size(), 2U);
  EXPECT_EQ(page->entries[0].playerId, firstId);
  EXPECT_EQ(page->entries[0].score, 8);
  ASSERT_TRUE(page->player.has_value());
  // The first player's 8 ranks above this player's 3. The page also carries the asking player's
  // own entry, here rank 2.
  EXPECT_EQ(page->player->rank, 2);
  EXPECT_EQ(page->player->score, 3);
}

TEST(ServerGameServices, ASessionFileFromAnotherServerFallsBackToAFreshSignIn) {
  const testsupport::TempDir dir;
  testsupport::ServicesStack stack(dir.path() / "server");
  std::filesystem::create_directories(dir.path() / "a");
  // Written before the player exists, so that the sign-in finds a session this server did not
  // issue.
  std::ofstream(dir.path() / "a" / kSessionFileName) << R"({"playerId":"ab","token":"v1.ab.1.00"})";
  Player player(stack, dir.path() / "a");
  ASSERT_TRUE(player.SignIn());
  EXPECT_NE(player.services.PlayerId(), "ab");
  // A score going through shows that the replacement session works, beyond the player id having
  // changed.
  EXPECT_TRUE(player.Report("time", 1));
}

// A score is answered once its replay has been played again, which may take longer than any other
// call: its report waits for the verdict rather than giving up at the client's usual read time-out.
TEST(ServerGameServices, AScoreWaitsForItsReplaysVerdictPastTheUsualReadTimeout) {
  const testsupport::TempDir dir;
  testsupport::ServicesStack stack(dir.path() / "server");
  Player player(stack, dir.path() / "a", std::chrono::milliseconds(200));
  ASSERT_TRUE(player.SignIn());
  // Held before the report is sent, so the verdict cannot arrive before the wait is tested.
  stack.Verifier().Hold();
  std::optional<bool> result;
  player.services.ReportScore("challenge", 5, testsupport::ClaimedReplay(5), [&result](bool ok) { result = ok; });
  // Waits until the replay has reached the verifier; from here on only the verdict is outstanding.
  ASSERT_TRUE(PollUntil([&] { return stack.Verifier().Waiting() == 1; }, [&] { player.services.Poll(); }));
  // Well over twice the player's 200 ms read time-out, so a report bound by that limit would have
  // failed by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // A failure would be delivered only during a poll, so without this call the missing result would
  // prove nothing.
  player.services.Poll();
  EXPECT_FALSE(result.has_value()) << "still waiting for the verdict";
  stack.Verifier().Release();
  ASSERT_TRUE(PollUntil([&] { return result.has_value(); }, [&] { player.services.Poll(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(stack.Store().Top("challenge", 10).size(), 1U);
}

TEST(ServerGameServices, AnUnreachableServerIsAFailedSignInAndNeverStallsAPoll) {
  const testsupport::TempDir dir;
  ServicesClient client(ServicesClientSettings{.address = "127.0.0.1:9"});
  // The relay address and the HTTP address both point at a port where no server is expected.
  ServerGameServices services(client, OnlineAt("127.0.0.1:9"), dir.path());
  std::optional<bool> result;
  services.Authenticate([&result](bool ok) { result = ok; });
  // Keeps the longest single Poll of the whole sign-in; an average would hide one stalled call.
  auto slowest = std::chrono::steady_clock::duration::zero();
  ASSERT_TRUE(PollUntil([&] { return result.has_value(); }, [&] {
    const auto start = std::chrono::steady_clock::now();
    services.Poll();
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
  }));
  EXPECT_FALSE(*result);
  EXPECT_FALSE(services.IsAuthenticated());
  // Generous: a poll that waited on the network would take the connect time-out (hundreds of ms).
  EXPECT_LT(slowest, std::chrono::milliseconds(100));
}

TEST(ServerAppUpdate, OffersAnUpdateOnlyWhenTheManifestIsNewer) {
  const testsupport::TempDir dir;
  testsupport::ServicesStack stack(dir.path());
  ServicesClient client(ServicesClientSettings{.address = stack.HttpAddress()});
  // The stack's manifest offers 2.0.0. A missing last part counts as zero, so 2.0 is up to date,
  // and 10.0.0 is newer although it would sort before 2.0.0 as text.
  for (const auto& [installed, available] : std::vector<std::pair<std::string, bool>>{
           {"1.9.9", true}, {"2.0.0", false}, {"2.0", false}, {"2.0.1", false}, {"10.0.0", false}}) {
    ServerAppUpdate update(client, installed);
    std::optional<std::optional<AppUpdateInfo>> info;
    update.RequestAppUpdateInfo([&info](const std::optional<AppUpdateInfo>& i) { info = i; });
    ASSERT_TRUE(PollUntil([&] { return info.has_value(); }, [&] { update.Poll(); }));
    ASSERT_TRUE(info->has_value()) << installed;
    EXPECT_EQ((*info)->updateAvailable, available) << installed;
    // The download address is filled in even when no update is offered.
    EXPECT_EQ((*info)->downloadUrl, "https://example.org/swishvale");
  }
  ServicesClient nowhere(ServicesClientSettings{.address = "127.0.0.1:9"});
  ServerAppUpdate offline(nowhere, "1.0.0");
  std::optional<std::optional<AppUpdateInfo>> info;
  offline.RequestAppUpdateInfo([&info](const std::optional<AppUpdateInfo>& i) { info = i; });
  ASSERT_TRUE(PollUntil([&] { return info.has_value(); }, [&] { offline.Poll(); }));
  // The callback still runs when the server cannot be reached, but with no information, which is
  // different from being told there is no update.
  EXPECT_FALSE(info->has_value());
}

TEST(CompareVersions, OrdersDottedVersionsByNumberNotByText) {
  // Parts compare as numbers, so 1.10.0 is above 1.9.2 because 10 > 9. Missing parts count as
  // zero, which makes 1.2 equal to 1.2.0, and a suffix such as -beta does not affect the order.
  const std::vector<std::tuple<std::string, std::string, int>> cases{
      {"1.10.0", "1.9.2", 1}, {"1.2", "1.2.0", 0}, {"0.1.0", "0.1.1", -1}, {"2", "1.99.99", 1}, {"1.2.3-beta", "1.2.3", 0}, {"", "0.0.1", -1}};
  for (const auto& [a, b, expected] : cases) EXPECT_EQ(CompareVersions(a, b), expected) << a << " vs " << b;
}

}  // namespace
