#pragma once
// Where an uploader plugs into the event log: it is told after every appended line and gets a
// step every frame; it reads the log itself (the log's path is handed to it) and must never block.
#include <filesystem>

namespace sdk::analytics {

class EventUploader {
 public:
  virtual ~EventUploader() = default;
  virtual void OnEventAppended(const std::filesystem::path& log) = 0;
  virtual void OnFrame(const std::filesystem::path& log) = 0;
};

}  // namespace sdk::analytics
