/*
 * Runs an analytics uploader by hand over a log file in a temporary folder and compares what is
 * left in the file with the uploader's counters. Some tests give it a real services server, the
 * others an address where no server is expected or no session token. The uploader reads the token
 * and the clock through callbacks into the fixture, so a test signs out by clearing one field and
 * passes time by changing another. Network replies and uploads advance only while a test polls the
 * client and pumps the uploader.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ServicesStack.hpp"
#include "engine/platform/FileIO.hpp"
#include "relay/SessionTokens.hpp"
#include "sdk/analytics/AnalyticsUploader.hpp"
#include "support/SmallStack.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace sdk::analytics;
using testsupport::PollUntil;

// The seconds are 10 + i, so they keep two digits: i = 0 gives 10 and i = 39 gives 49. A line with
// a two-digit i is one byte longer than one with a single digit.
std::string Event(int i, const std::string& name = "level_start") {
  return R"({"time":"2026-12-24T10:00:)" + std::to_string(10 + i) + R"(Z","session":"s1","event":")" + name +
         R"(","params":{"n":)" + std::to_string(i) + "}}\n";
}

class AnalyticsUploaderTest : public ::testing::Test {
 protected:
  // An ofstream does not create folders, so without this Write would silently produce no file.
  AnalyticsUploaderTest() { std::filesystem::create_directories(game_); }

  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before the uploader is next pumped.
  void Write(const std::string& text) { std::ofstream(game_ / kAnalyticsFileName, std::ios::binary) << text; }
  // The placeholder keeps an unreadable file apart from an empty one, so waiting for empty
  // contents cannot succeed because the file is gone.
  std::string Contents() { return engine::platform::ReadWholeFile(game_ / kAnalyticsFileName).value_or("<missing>"); }
  AnalyticsUploader Make(sdk::services::ServicesClient& client, AnalyticsUploaderSettings settings = {}) {
    // Both lambdas capture the fixture, so later changes to token_ and now_ reach an uploader that
    // already exists.
    return AnalyticsUploader(game_, client, [this] { return token_; }, settings, [this] { return now_; });
  }
  // Pumps (moving the clock on) until nothing is in flight and the condition holds.
  bool PumpUntil(AnalyticsUploader& uploader, sdk::services::ServicesClient& client, const std::function<bool()>& condition) {
    // Each round adds a simulated second but sleeps only about 2 ms, so waits measured on now_
    // pass quickly. The limit of the loop itself is real time.
    return PollUntil([&] { return !uploader.InFlight() && condition(); }, [&] {
      client.Poll();
      uploader.Pump();
      now_ += std::chrono::seconds(1);
    });
  }

  // Must stay declared before game_, whose initialiser calls dir_.path().
  testsupport::TempDir dir_;
  std::filesystem::path game_ = dir_.path() / "game";
  // Signed with the same default key that ServicesStack gives its API, so requests are accepted
  // without a relay sign-in first.
  std::string token_ = relay::IssueToken(relay::test::RelayServerThread::Defaults().config.signingKey,
                                         "abcd0000000000000000000000000000", std::time(nullptr));
  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();
};

TEST_F(AnalyticsUploaderTest, UploadsCompleteLinesInBatchesAndRemovesOnlyWhatTheServerAcknowledged) {
  testsupport::ServicesStack stack(dir_.path() / "server");
  sdk::services::ServicesClient client({.address = stack.HttpAddress()});
  std::string text;
  for (int i = 0; i < 5; ++i) text += Event(i);
  text += "not json at all\n";
  const std::string unfinished = R"({"time":"2026-12-24T10:01:00Z","sess)";
  Write(text + unfinished);

  AnalyticsUploaderSettings settings;
  // With two events at most in a batch, five valid events need at least three uploads.
  settings.maxEventsPerBatch = 2;
  AnalyticsUploader uploader = Make(client, settings);
  ASSERT_TRUE(PumpUntil(uploader, client, [&] { return uploader.Stats().uploaded == 5 && Contents() == unfinished; }))
      << Contents();
  EXPECT_EQ(stack.Store().AnalyticsCount(), 5);
  EXPECT_EQ(uploader.Stats().droppedInvalid, 1U);

  // The writer finishes its line and adds one the server can never accept: both leave the file.
  Write(unfinished + R"(ion":"s1","event":"level_end"})" + "\n" + Event(9, "bad name!"));
  uploader.UploadSoon();
  ASSERT_TRUE(PumpUntil(uploader, client, [&] { return Contents().empty(); })) << Contents();
  EXPECT_EQ(stack.Store().AnalyticsCount(), 5) << "the refused batch stored nothing";
  // The count goes from 1 to 3: the completed line was valid, but it shared the refused batch of
  // two with the bad name and was dropped with it.
  EXPECT_EQ(uploader.Stats().droppedInvalid, 3U);
}

// The log is a file anyone can edit: a line nested thousands deep is dropped as unreadable before the
// batch around it is written out (which recurses once a level), and the lines beside it still go up.
TEST_F(AnalyticsUploaderTest, ALineNestedTooDeepIsDroppedAndTheRestUploaded) {
  testsupport::ServicesStack stack(dir_.path() / "server");
  sdk::services::ServicesClient client({.address = stack.HttpAddress()});
  // The brackets balance, so the line is well-formed JSON and only its depth can get it dropped.
  const std::string deep = R"({"time":"t","session":"s1","event":"deep","params":{"a":)" + std::string(20'000, '[') +
                           std::string(20'000, ']') + "}}\n";
  Write(deep + Event(0) + Event(1));
  AnalyticsUploader uploader = Make(client);
  // On a small stack, recursion once per level would overflow instead of happening to fit.
  testsupport::RunOnSmallStack([&] {
    EXPECT_TRUE(PumpUntil(uploader, client, [&] { return Contents().empty(); })) << Contents().substr(0, 200);
  });
  EXPECT_EQ(uploader.Stats().uploaded, 2U);
  EXPECT_EQ(uploader.Stats().droppedInvalid, 1U);
  EXPECT_EQ(stack.Store().AnalyticsCount(), 2);
}

TEST_F(AnalyticsUploaderTest, KeepsEveryLineWhileTheServerIsUnreachableOrNobodyIsSignedIn) {
  sdk::services::ServicesClient client({.address = "127.0.0.1:9"});
  const std::string text = Event(0) + Event(1);
  Write(text);
  AnalyticsUploader uploader = Make(client);
  // Waiting for a second failure shows that the lines survive a retry too, not just the first
  // attempt.
  ASSERT_TRUE(PumpUntil(uploader, client, [&] { return uploader.Stats().failedAttempts >= 2; }));
  EXPECT_EQ(Contents(), text);

  token_.clear();
  AnalyticsUploader signedOut = Make(client);
  for (int i = 0; i < 5; ++i) {
    signedOut.Pump();
    EXPECT_FALSE(signedOut.InFlight());
    now_ += std::chrono::minutes(1);
  }
  EXPECT_EQ(Contents(), text);
}

TEST_F(AnalyticsUploaderTest, AFileOverItsCapLosesItsOldestEventsFirst) {
  sdk::services::ServicesClient client({.address = "127.0.0.1:9"});
  std::string text;
  for (int i = 0; i < 40; ++i) text += Event(i);
  Write(text);
  AnalyticsUploaderSettings settings;
  // Forty lines are written but the cap is ten of the shortest. The newest lines are a byte longer
  // each, so at most nine of them fit whole.
  settings.maxFileBytes = Event(0).size() * 10;
  // Signed out, nothing can be uploaded, so any change to the file comes from the cap.
  token_.clear();
  AnalyticsUploader uploader = Make(client, settings);
  uploader.Pump();
  const std::string kept = Contents();
  EXPECT_LE(kept.size(), settings.maxFileBytes);
  EXPECT_EQ(kept, text.substr(text.size() - kept.size())) << "the newest lines, whole";
  EXPECT_EQ(uploader.Stats().droppedOverCapBytes, text.size() - kept.size());
}

// The uploader once read the whole file, which fails beyond the 32 MB any whole read allows, so the file
// was never cut again and grew without end. A sparse file stands in for one that grew that far.
TEST_F(AnalyticsUploaderTest, AFileOfAnySizeIsCutToItsCapReadingOnlyItsEnd) {
  sdk::services::ServicesClient client({.address = "127.0.0.1:9"});
  const auto file = game_ / kAnalyticsFileName;
  Write(Event(0));
  constexpr std::uintmax_t kGrown = std::uintmax_t{64} << 20U;
  // Growing the file fills it with zero bytes after the first event, with no line break among
  // them.
  std::filesystem::resize_file(file, kGrown);
  const std::string newest = "\n" + Event(1) + Event(2);
  std::ofstream(file, std::ios::binary | std::ios::app) << newest;
  token_.clear();
  AnalyticsUploader uploader = Make(client);
  uploader.Pump();
  EXPECT_EQ(Contents(), Event(1) + Event(2)) << "the newest lines, whole";
  // The cut takes the 67,108,864 grown bytes plus the line break that ended them, which is
  // 67,108,865.
  EXPECT_EQ(uploader.Stats().droppedOverCapBytes, kGrown + 1);
}

}  // namespace
