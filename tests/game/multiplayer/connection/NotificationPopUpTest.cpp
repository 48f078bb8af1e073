/*
 * Takes the two-player scene's pop-up through an interrupted error, a notice, another error and a
 * close, checking its buttons, its animation and whether it takes input. The flag passed with a
 * message picks the button: true offers home, false offers close.
 */
#include "engine/core/GameObject.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/multiplayer/connection/ConnectionFixture.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"

namespace game {
namespace {

using NotificationPopUp = test::ConnectionFixture;

TEST_F(NotificationPopUp, ErrorsOfferHomeNoticesOfferCloseAndANewMessageReplacesTheOld) {
  Boot("127.0.0.1:9");
  auto& popUp = Find<NotificationPopUp_Network>();
  auto& circle = world_->Resolve(popUp.popUpCircle)->transform();
  EXPECT_EQ(circle.localScale.x, 0.0F);
  EXPECT_EQ(popUp.popUpCanvasGroup->alpha, 0.0F);

  popUp.ShowNetworkMessagePopUp(true, "first");
  // Three frames leave the circle partly grown, so the next message has something to reset.
  Frames(3);
  EXPECT_GT(circle.localScale.x, 0.0F);
  popUp.ShowNetworkMessagePopUp(false, "second");
  EXPECT_EQ(circle.localScale.x, 0.0F);  // grows afresh
  EXPECT_EQ(popUp.popUpMessage->text, "second");
  EXPECT_TRUE(popUp.closeNotificationButton->gameObject().activeSelf());
  EXPECT_FALSE(popUp.homeButton->gameObject().activeSelf());
  EXPECT_FALSE(popUp.popUpCanvasGroup->blocksRaycasts);
  Frames(60);
  EXPECT_FLOAT_EQ(circle.localScale.x, popUp.popUpScale);
  EXPECT_FLOAT_EQ(popUp.popUpCanvasGroup->alpha, 1.0F);
  EXPECT_TRUE(popUp.popUpCanvasGroup->blocksRaycasts);

  popUp.ShowNetworkMessagePopUp(true, "error");
  EXPECT_FALSE(popUp.closeNotificationButton->gameObject().activeSelf());
  EXPECT_TRUE(popUp.homeButton->gameObject().activeSelf());

  // The error has hidden the close button, so it is switched on by hand before the click. Closing
  // clears the alpha at once, while the circle takes further frames to shrink.
  popUp.closeNotificationButton->gameObject().SetActive(true);
  ASSERT_TRUE(popUp.closeNotificationButton->Click());
  EXPECT_EQ(popUp.popUpCanvasGroup->alpha, 0.0F);
  EXPECT_FALSE(popUp.popUpCanvasGroup->blocksRaycasts);
  Frames(60);
  EXPECT_FLOAT_EQ(circle.localScale.x, 0.0F);
}

}  // namespace
}  // namespace game
