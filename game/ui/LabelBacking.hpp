#pragma once
// The pill behind a label grows with the label's text, never narrower than it was built: a score
// that turns from "0" into "0/12" keeps its backing around it. With no text the pill is not drawn:
// an empty pill reads as a score missing.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class LabelBacking : public engine::Component {
 public:
  engine::Ref<engine::Label> label;
  float padding = 60.0F;  // canvas units beside the text, on both sides together

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  float builtWidth_ = 0.0F;
  std::string measured_;
  bool hasMeasured_ = false;
};

}  // namespace game
