#include <gtest/gtest.h>

// Only the handle's own header: a Ref must be usable without World.hpp (it once linked only when
// another file happened to emit its Get()).
#include "engine/core/Handle.hpp"

namespace {

struct Widget {
  int value = 7;
};

TEST(Handles, ARefWithNoWorldReadsAsEmpty) {
  const engine::Ref<Widget> empty;
  EXPECT_EQ(empty.Get(), nullptr);
  EXPECT_FALSE(empty);

  Widget widget;
  const engine::Ref<Widget> detached(nullptr, engine::ObjectHandle{}, &widget, 1);
  EXPECT_EQ(detached.Get(), nullptr) << "a reference that no world vouches for is not followed";
}

}  // namespace
