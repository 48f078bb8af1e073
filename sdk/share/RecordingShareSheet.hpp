#pragma once
// A share sheet that keeps what it was given and reports it shared to "Recorder": the stand-in where no
// clipboard or phone sheet exists (headless runs, tests).
#include <vector>

#include "sdk/share/ShareSheet.hpp"

namespace sdk::share {

class RecordingShareSheet final : public ShareSheet {
 public:
  static constexpr const char* kTargetApp = "Recorder";

  struct Shared {
    std::string subject;
    std::string text;
  };

  void Share(const std::string& subject, const std::string& text, Callback onResult) override;

  [[nodiscard]] const std::vector<Shared>& shared() const { return shared_; }

 private:
  std::vector<Shared> shared_;
};

}  // namespace sdk::share
