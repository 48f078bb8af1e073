/*
 * Feeds the event log to the server one batch at a time, with the front of the file serving as the
 * queue. Pump reads the file and has it cut when it is too long, then StartBatch turns its leading
 * complete lines into one request. The reply either takes those lines out of the file or leaves
 * them there and sets a later attempt. Removal matches the exact text that was sent, so lines
 * appended while a request is out stay behind it for a later batch.
 */
#include "sdk/analytics/AnalyticsUploader.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"
#include "netcode/codec/JsonNesting.hpp"

namespace sdk::analytics {

namespace {

using Json = nlohmann::json;

}  // namespace

// The client is kept by reference, so it must outlive the uploader.
AnalyticsUploader::AnalyticsUploader(std::filesystem::path dataFolder, services::ServicesClient& client,
                                     std::function<std::string()> sessionToken, AnalyticsUploaderSettings settings,
                                     Clock clock)
    : dataFolder_(std::move(dataFolder)),
      client_(client),
      sessionToken_(std::move(sessionToken)),
      settings_(settings),
      clock_(std::move(clock)) {}

void AnalyticsUploader::Pump() {
  if (inFlight_) return;
  const auto now = clock_();
  if (now < nextAttempt_) return;
  // Set before any work, so a missing file, a failed read or an absent token also waits out the
  // interval, unless UploadSoon clears it.
  nextAttempt_ = now + settings_.interval;
  std::error_code ec;
  if (!std::filesystem::exists(File(), ec)) return;
  std::string error;
  // One byte more than the cap tells whether the first byte kept starts a line.
  auto tail = engine::platform::ReadFileTail(File(), settings_.maxFileBytes + 1, &error);
  if (!tail) {
    engine::log::Warn("cannot read the analytics log: {}", error);
    return;
  }
  // The cap is applied before the token is asked for, so the file stays bounded while no player is
  // signed in.
  const std::string bounded = tail->fileSize > settings_.maxFileBytes ? EnforceCap(std::move(*tail)) : std::move(tail->bytes);
  if (sessionToken_().empty()) return;
  StartBatch(bounded);
}

std::string AnalyticsUploader::EnforceCap(engine::platform::FileTail tail) {
  // With a cap of 10 and three lines of four letters plus newline (15 bytes), the 11-byte tail
  // begins with the first line's newline, so the two later lines, exactly 10 bytes, are kept. A
  // tail without a newline keeps nothing.
  const std::size_t newline = tail.bytes.find('\n');
  std::string kept = newline == std::string::npos ? std::string() : tail.bytes.substr(newline + 1);
  const auto written = engine::platform::WriteFileAtomically(File(), kept);
  if (!written.ok) {
    // Nothing is sent from a file that could not be cut: its acknowledged lines could not be removed.
    engine::log::Warn("cannot cut the analytics log to {} bytes: {}", settings_.maxFileBytes, written.error);
    return {};
  }
  const std::uintmax_t dropped = tail.fileSize - kept.size();
  stats_.droppedOverCapBytes += dropped;
  engine::log::Warn("analytics log over {} bytes: dropped its oldest {} bytes of events", settings_.maxFileBytes, dropped);
  return kept;
}

void AnalyticsUploader::StartBatch(const std::string& contents) {
  Json events = Json::array();
  std::size_t consumed = 0;
  std::size_t invalid = 0;
  std::size_t bodyBytes = 0;
  while (events.size() < settings_.maxEventsPerBatch) {
    const std::size_t newline = contents.find('\n', consumed);
    if (newline == std::string::npos) break;  // the last line is still being written
    const std::string_view line = std::string_view(contents).substr(consumed, newline - consumed);
    // A first event larger than maxBatchBytes still goes, alone; otherwise it would block the
    // queue for good. Breaking before consumed moves leaves the line for the next batch.
    if (!events.empty() && bodyBytes + line.size() > settings_.maxBatchBytes) break;
    // Advanced before the checks below, so blank and invalid lines belong to the prefix and leave
    // the file with the batch.
    consumed = newline + 1;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    // A line nested too deep would overflow the stack when the batch is written out.
    Json event = netcode::ParseJsonWithinDepth<Json>(line);
    if (event.is_discarded() || !event.is_object()) {
      ++invalid;
      continue;
    }
    bodyBytes += line.size() + 1;
    events.push_back(std::move(event));
  }
  if (consumed == 0) return;
  const std::string prefix = contents.substr(0, consumed);
  if (invalid > 0) {
    engine::log::Warn("analytics log: dropping {} lines that are not JSON objects nested at most {} levels deep", invalid, netcode::kMaxJsonDepth);
  }
  if (events.empty()) {
    // With no event to send, the lines are removed at once, and counted only if the rewrite
    // worked, as otherwise the next pass meets them again.
    if (RemovePrefix(prefix)) stats_.droppedInvalid += invalid;
    return;
  }
  const std::size_t count = events.size();
  inFlight_ = true;
  client_.Send("POST", "/v1/analytics", Json{{"events", std::move(events)}}.dump(-1, ' ', false, Json::error_handler_t::replace),
               sessionToken_(), [this, alive = std::weak_ptr(alive_), prefix, count, invalid](const services::HttpReply& reply) {
                 // alive_ dies with the uploader, so this must come before any member is touched.
                 if (alive.expired()) return;
                 inFlight_ = false;
                 if (reply.Ok()) {
                   stats_.droppedInvalid += invalid;
                   Acknowledge(prefix, count);
                   return;
                 }
                 if (reply.status == 400 || reply.status == 413) {
                   engine::log::Warn("analytics batch of {} events refused for good, dropped: {}", count, reply.body);
                   if (RemovePrefix(prefix)) stats_.droppedInvalid += count + invalid;
                   return;
                 }
                 engine::log::Debug("analytics upload deferred: {}", reply.Reached() ? reply.body : reply.error);
                 Retry();
               });
}

void AnalyticsUploader::Acknowledge(const std::string& sentPrefix, std::size_t events) {
  stats_.uploaded += events;
  backoff_ = std::chrono::milliseconds(0);
  RemovePrefix(sentPrefix);
  // More may be waiting: the next batch goes on the next pump.
  nextAttempt_ = {};
}

void AnalyticsUploader::Retry() {
  ++stats_.failedAttempts;
  // With the default settings, successive failures wait 10, 20, 40, 80, 160 and then 300 seconds,
  // as 320 is over the maximum. Acknowledge resets the series.
  backoff_ = std::min(settings_.maxBackoff, std::max(settings_.interval, backoff_ * 2));
  nextAttempt_ = clock_() + backoff_;
}

bool AnalyticsUploader::RemovePrefix(const std::string& prefix) {
  std::string error;
  // Read afresh, because the text StartBatch saw may lack lines appended since. A file shorter
  // than the prefix fails the comparison too.
  const auto contents = engine::platform::ReadWholeFile(File(), &error);
  if (!contents || contents->compare(0, prefix.size(), prefix) != 0) {
    engine::log::Warn("analytics log changed under the uploader; its lines are kept {}", error);
    return false;
  }
  const auto written = engine::platform::WriteFileAtomically(File(), std::string_view(*contents).substr(prefix.size()));
  if (!written.ok) {
    engine::log::Warn("cannot rewrite the analytics log: {}", written.error);
    return false;
  }
  return true;
}

}  // namespace sdk::analytics
