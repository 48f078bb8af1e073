#include "sdk/analytics/ServerEventUploader.hpp"

#include <utility>

namespace sdk::analytics {

ServerEventUploader::ServerEventUploader(const std::filesystem::path& dataFolder, services::ServicesClientSettings clientSettings,
                                         std::function<std::string()> sessionToken)
    : client_(std::move(clientSettings)), uploader_(dataFolder, client_, std::move(sessionToken)) {}

// Events go up in batches on the uploader's own interval, not one request per event.
void ServerEventUploader::OnEventAppended(const std::filesystem::path& /*log*/) {}

void ServerEventUploader::OnFrame(const std::filesystem::path& /*log*/) {
  client_.Poll();
  uploader_.Pump();
}

}  // namespace sdk::analytics
