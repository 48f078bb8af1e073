/*
 * Checks how VerifierPool hands replays to child processes and what happens when those children
 * are missing, killed, silent or gone. Ordinary system programs take the verifier's place, so each
 * failure can be brought about at will. Submit turns the pool's callback into a future, which lets
 * a test wait for a verdict or show that none has come yet. In each scenario the caller must still
 * get an answer, even from a pool that never started or has stopped.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <future>
#include <thread>

#include "relay/api/VerifierPool.hpp"

namespace {

using namespace relay::api;
using namespace std::chrono_literals;
using Outcome = ScoreVerdict::Outcome;

// Stand-ins for the verifier that speak its pipes without judging anything: cat answers each line with
// the line itself, tail (reading until its input ends) never answers, as a verifier stuck on a replay.
constexpr const char* kEcho = "/bin/cat";
constexpr const char* kSilent = "/usr/bin/tail";

// With maxWaiting at 1, a pool of one process holds two replays, one being judged and one queued.
// The 5 s default timeout is long enough not to fire in tests that kill or stop the pool
// themselves.
VerifierPoolSettings PoolOf(const char* program, std::size_t processes = 1, std::chrono::milliseconds timeout = 5s) {
  VerifierPoolSettings settings;
  settings.program = program;
  settings.processes = processes;
  settings.maxWaiting = 1;
  settings.verdictTimeout = timeout;
  return settings;
}

std::future<ScoreVerdict> Submit(VerifierPool& pool, std::string text) {
  // The promise must outlive this function, because the verdict may arrive after it returns.
  // Sharing it also keeps the lambda copyable, as a promise can only be moved. A second verdict
  // for one replay would make set_value throw.
  auto answer = std::make_shared<std::promise<ScoreVerdict>>();
  std::future<ScoreVerdict> answered = answer->get_future();
  pool.Verify(std::move(text), [answer](ScoreVerdict verdict) { answer->set_value(std::move(verdict)); });
  return answered;
}

// Polls up to 400 times, 10 ms apart, so for about 4 s, and returns as soon as the condition
// holds.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 400 && !condition(); ++i) std::this_thread::sleep_for(10ms);
  return condition();
}

TEST(VerifierPool, AMissingProgramIsAClearStartupError) {
  VerifierPool pool(PoolOf("/nonexistent/swishvale-verify"));
  std::string error;
  EXPECT_FALSE(pool.Start(error));
  EXPECT_NE(error.find("/nonexistent/swishvale-verify cannot be run"), std::string::npos) << error;
  EXPECT_EQ(Submit(pool, "{}").get().outcome, Outcome::Failed) << "a pool that never started turns every replay away";
}

TEST(VerifierPool, FeedsAReplayALineAndKeepsEveryAnswerInStepWithItsReplay) {
  VerifierPool pool(PoolOf(kEcho, 2));
  std::string error;
  ASSERT_TRUE(pool.Start(error)) << error;
  // A line break inside a replay would otherwise be two replays, and every later answer one behind.
  const ScoreVerdict first = Submit(pool, "{\"a\":\n1}").get();
  ASSERT_EQ(first.outcome, Outcome::Answered) << first.error;
  // The line break has become a space, so cat saw one line and sent one back. The second replay
  // then gets its own text, which shows that no leftover answer was waiting.
  EXPECT_EQ(first.line, "{\"a\": 1}");
  EXPECT_EQ(Submit(pool, "{\"b\":2}").get().line, "{\"b\":2}");
}

TEST(VerifierPool, AVerifierKilledWhileIdleOrMidReplayIsReplaced) {
  VerifierPool idle(PoolOf(kEcho));
  std::string error;
  ASSERT_TRUE(idle.Start(error)) << error;
  const pid_t before = idle.ProcessIds()[0];
  ASSERT_EQ(::kill(before, SIGKILL), 0);
  // The restart count alone is not enough: the id must be positive as well, since a slot without a
  // process can read 0, as it does after Stop.
  ASSERT_TRUE(Eventually([&] { return idle.Restarts() == 1 && idle.ProcessIds()[0] > 0; }));
  EXPECT_NE(idle.ProcessIds()[0], before);
  EXPECT_EQ(Submit(idle, "{}").get().outcome, Outcome::Answered) << "the replacement answers";

  VerifierPool stuck(PoolOf(kSilent));
  ASSERT_TRUE(stuck.Start(error)) << error;
  const pid_t busy = stuck.ProcessIds()[0];
  std::future<ScoreVerdict> waiting = Submit(stuck, "{}");
  // No answer within 200 ms shows that the replay is still held by the silent process, so the kill
  // that follows hits a check in progress rather than an idle child.
  ASSERT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
  ASSERT_EQ(::kill(busy, SIGKILL), 0);
  const ScoreVerdict killed = waiting.get();
  EXPECT_EQ(killed.outcome, Outcome::Failed);
  EXPECT_NE(killed.error.find("stopped during the check"), std::string::npos) << killed.error;
  EXPECT_TRUE(Eventually([&] { return stuck.ProcessIds()[0] > 0 && stuck.ProcessIds()[0] != busy; }));
  EXPECT_EQ(stuck.Restarts(), 1U);
}

// Writing to a verifier that has gone raises SIGPIPE, which would end the whole services node.
TEST(VerifierPool, AVerifierThatStopsReadingFailsItsReplayAndNothingElse) {
  VerifierPool pool(PoolOf("/bin/true"));
  std::string error;
  ASSERT_TRUE(pool.Start(error)) << error;
  // /bin/true exits without reading its input. 1 MiB is far more than a pipe's usual buffer, so
  // the write cannot finish unnoticed and has to run into the closed pipe.
  const ScoreVerdict verdict = Submit(pool, std::string(1 << 20, ' ')).get();
  EXPECT_EQ(verdict.outcome, Outcome::Failed);
  EXPECT_NE(verdict.error.find("the verifier stopped"), std::string::npos) << verdict.error;
}

TEST(VerifierPool, AStuckVerifierIsKilledAtItsTimeoutAndAFullQueueTurnsReplaysAwayAtOnce) {
  VerifierPool pool(PoolOf(kSilent, 1, 300ms));
  std::string error;
  ASSERT_TRUE(pool.Start(error)) << error;
  const pid_t stuck = pool.ProcessIds()[0];
  std::future<ScoreVerdict> judged = Submit(pool, "{}");
  std::future<ScoreVerdict> queued = Submit(pool, "{}");
  // The first replay is with the process and the second takes the one waiting place, so the third
  // is answered Busy without waiting for the 300 ms timeout.
  const ScoreVerdict turnedAway = Submit(pool, "{}").get();
  EXPECT_EQ(turnedAway.outcome, Outcome::Busy) << "one judged and one waiting fill a pool of one";

  const ScoreVerdict late = judged.get();
  EXPECT_EQ(late.outcome, Outcome::Failed);
  EXPECT_NE(late.error.find("took longer than 0.3 s"), std::string::npos) << late.error;
  // The id is read right after the verdict with no polling, so the pool must have let go of the
  // old process by the time it reports the timeout.
  EXPECT_NE(pool.ProcessIds()[0], stuck) << "the stuck verifier was replaced";
  EXPECT_EQ(queued.get().outcome, Outcome::Failed) << "the next replay meets the replacement, as silent";
}

TEST(VerifierPool, StoppingAnswersWhatWaitsAndTurnsLaterReplaysAway) {
  VerifierPool pool(PoolOf(kSilent));
  std::string error;
  ASSERT_TRUE(pool.Start(error)) << error;
  std::future<ScoreVerdict> judged = Submit(pool, "{}");
  std::future<ScoreVerdict> queued = Submit(pool, "{}");
  // 100 ms is far below the 5 s timeout, so the Failed verdict that follows comes from Stop and
  // not from the timeout.
  ASSERT_EQ(judged.wait_for(100ms), std::future_status::timeout);
  pool.Stop();
  EXPECT_EQ(judged.get().outcome, Outcome::Failed);
  EXPECT_EQ(queued.get().error, "the services node is stopping");
  EXPECT_EQ(Submit(pool, "{}").get().outcome, Outcome::Failed);
  EXPECT_EQ(pool.ProcessIds()[0], 0);
}

}  // namespace
