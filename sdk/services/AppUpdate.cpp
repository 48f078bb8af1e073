/*
 * Asks the services server for its update manifest and reports whether it names a version newer
 * than the installed one. The reply is checked as JSON, its fields are copied into AppUpdateInfo,
 * and CompareVersions decides on the numbers.
 */
#include "sdk/services/AppUpdate.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "netcode/codec/JsonNesting.hpp"

namespace sdk::services {

namespace {

// The number at the start of each dot-separated part.
std::vector<long long> VersionParts(const std::string& version) {
  std::vector<long long> parts;
  std::size_t start = 0;
  // The <= gives empty text and a trailing dot a part of 0: "1." becomes 1, 0. Digits stop at the
  // first other character, so "1.10-beta.3" becomes 1, 10, 3.
  while (start <= version.size()) {
    const std::size_t dot = std::min(version.find('.', start), version.size());
    long long value = 0;
    for (std::size_t i = start; i < dot && std::isdigit(static_cast<unsigned char>(version[i])) != 0 && value < 1'000'000'000; ++i) {
      value = value * 10 + (version[i] - '0');
    }
    parts.push_back(value);
    start = dot + 1;
  }
  return parts;
}

}  // namespace

// Compares numbers, not text, and fills missing parts with 0: "1.10" against "1.9" gives 1, and
// "1.2" equals "1.2.0".
int CompareVersions(const std::string& a, const std::string& b) {
  const std::vector<long long> left = VersionParts(a);
  const std::vector<long long> right = VersionParts(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const long long l = i < left.size() ? left[i] : 0;
    const long long r = i < right.size() ? right[i] : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

ServerAppUpdate::ServerAppUpdate(ServicesClient& client, std::string installedVersion)
    : client_(client), installedVersion_(std::move(installedVersion)) {}

void ServerAppUpdate::RequestAppUpdateInfo(std::function<void(const std::optional<AppUpdateInfo>&)> done) {
  client_.Send("GET", "/v1/update", "", "", [this, alive = std::weak_ptr(alive_), done](const HttpReply& reply) {
    // The reply may arrive after this object is gone, so this comes before any member is used.
    if (alive.expired()) return;
    const auto body = netcode::ParseJsonWithinDepth<nlohmann::json>(reply.body);
    if (!reply.Ok() || !body.is_object()) {
      engine::log::Debug("no update manifest: {}", reply.Reached() ? reply.body : reply.error);
      done(std::nullopt);
      return;
    }
    AppUpdateInfo info;
    info.installedVersion = installedVersion_;
    // A missing or non-string field becomes empty text, which rules out an update below.
    const auto text = [&body](const char* key) {
      const auto found = body.find(key);
      return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    info.latestVersion = text("latestVersion");
    info.downloadUrl = text("downloadUrl");
    info.updateAvailable = !info.latestVersion.empty() && !info.downloadUrl.empty() &&
                           CompareVersions(info.latestVersion, installedVersion_) > 0;
    done(info);
  });
}

}  // namespace sdk::services
