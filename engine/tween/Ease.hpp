#pragma once
// The standard easing curves, mapping progress 0..1 to eased progress.
namespace engine {

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuint, OutQuint, InOutQuint, InBack, OutBack, InOutBack };

[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace engine
