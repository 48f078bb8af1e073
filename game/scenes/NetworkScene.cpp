#include "game/scenes/NetworkScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/multiplayer/connection/ClientManager.hpp"
#include "game/multiplayer/connection/ConnectionCheck_Network.hpp"
#include "game/multiplayer/connection/HostManager.hpp"
#include "game/multiplayer/connection/IPManager.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/connection/NetworkStatus.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "game/multiplayer/connection/ToggleNetworkScripts.hpp"
#include "game/scenes/Managers.hpp"
#include "game/scenes/NetworkPlayfield.hpp"
#include "game/ui/Theme.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game::scenes {
namespace {

// The theme's evening blue, nearly opaque behind a pop-up and a little lighter behind a page.
constexpr float kPopUpBackdropAlpha = 0.95F;
constexpr float kPanelAlpha = 0.85F;

engine::Color Night(float alpha) {
  engine::Color night = Theme::Game().palette.night;
  night.a = alpha;
  return night;
}
constexpr float kPopUpScale = 1.0F;
constexpr float kPopUpSpeed = 0.3F;
// Stable ids of the scene's networked objects, the same on every device.
constexpr std::uint32_t kConnectionCheckId = 1;

engine::GameObject& UiObject(engine::World& world, const char* name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 size) {
  engine::GameObject& object = world.CreateObject(name, &parent);
  object.AddComponent<engine::RectTransform>().Anchor(anchor, size);
  return object;
}

engine::Label& AddLabel(engine::World& world, const char* name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 size, float fontSize) {
  auto& label = UiObject(world, name, parent, anchor, size).AddComponent<engine::Label>();
  label.fontSize = fontSize;
  return label;
}

engine::CanvasGroup& HiddenPanel(engine::GameObject& object) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.blocksRaycasts = false;
  return group;
}

engine::Button& AddButton(engine::World& world, const char* name, engine::Transform& parent, glm::vec2 anchor, const char* caption) {
  engine::GameObject& object = UiObject(world, name, parent, anchor, {420.0F, 140.0F});
  object.AddComponent<engine::Image>().cornerRadius = 70.0F;
  auto& button = object.AddComponent<engine::Button>();
  auto& text = AddLabel(world, "Text", object.transform(), {0.5F, 0.5F}, {400.0F, 120.0F}, 56.0F);
  text.text = caption;
  text.color = engine::kBlack;
  return button;
}

MenuManager_Network& BuildLobby(engine::World& world, engine::Transform& canvas) {
  engine::GameObject& lobby = world.CreateObject("MenuManager_Network", &canvas);
  lobby.AddComponent<engine::RectTransform>().Stretch();

  engine::GameObject& hostPage = world.CreateObject("cg_hostJoinCodePage", &lobby.transform());
  hostPage.AddComponent<engine::RectTransform>().Stretch();
  hostPage.AddComponent<engine::Image>().color = Night(kPanelAlpha);
  auto& hostPageGroup = HiddenPanel(hostPage);
  engine::GameObject& codeObject = UiObject(world, "hostCodeField", hostPage.transform(), {0.5F, 0.55F}, {700.0F, 160.0F});
  auto& codeField = codeObject.AddComponent<engine::InputField>();
  codeField.interactable = false;
  codeField.textComponent = world.MakeRef(AddLabel(world, "Text", codeObject.transform(), {0.5F, 0.5F}, {680.0F, 150.0F}, 96.0F));

  engine::GameObject& connecting = UiObject(world, "connecting", lobby.transform(), {0.5F, 0.5F}, {600.0F, 120.0F});
  connecting.AddComponent<engine::Label>().text = "Connecting..";
  connecting.SetActive(false);

  auto& menu = lobby.AddComponent<MenuManager_Network>();
  menu.cg_hostJoinCodePage = world.MakeRef(hostPageGroup);
  menu.connecting = connecting.handle();
  menu.hostCodeField = world.MakeRef(codeField);
  return menu;
}

void BuildPopUp(engine::World& world, engine::Transform& canvas, MenuManager_Network& menu) {
  engine::GameObject& root = world.CreateObject("NotificationPopUp_Network", &canvas);
  root.AddComponent<engine::RectTransform>().Stretch();
  engine::GameObject& circle = UiObject(world, "popUpCircle", root.transform(), {0.5F, 0.5F}, {1000.0F, 1000.0F});
  auto& backdrop = circle.AddComponent<engine::Image>();
  backdrop.color = Night(kPopUpBackdropAlpha);
  backdrop.cornerRadius = 500.0F;

  engine::GameObject& content = world.CreateObject("popUpCanvasGroup", &root.transform());
  content.AddComponent<engine::RectTransform>().Stretch();
  auto& contentGroup = content.AddComponent<engine::CanvasGroup>();
  auto& message = AddLabel(world, "popUpMessage", content.transform(), {0.5F, 0.55F}, {800.0F, 400.0F}, 64.0F);
  auto& close = AddButton(world, "closeNotificationButton", content.transform(), {0.5F, 0.38F}, "CLOSE");
  auto& home = AddButton(world, "homeButton", content.transform(), {0.5F, 0.38F}, "HOME");

  auto& popUp = root.AddComponent<NotificationPopUp_Network>();
  popUp.popUpCircle = circle.handle();
  popUp.popUpMessage = world.MakeRef(message);
  popUp.popUpCanvasGroup = world.MakeRef(contentGroup);
  popUp.closeNotificationButton = world.MakeRef(close);
  popUp.homeButton = world.MakeRef(home);
  popUp.popUpScale = kPopUpScale;
  popUp.popUpSpeed = kPopUpSpeed;
  popUp.popUpEase = engine::Ease::OutBack;
  close.onClick.Subscribe([&popUp] { popUp.ClosePopUp(); });
  home.onClick.Subscribe([&menu] { menu.GoHome(); });
}

}  // namespace

void BuildNetworkScene(engine::World& world) {
  // The networking layer lives as long as the world; the first visit to this scene brings it.
  if (world.FindSystem<netcode::NetworkManager>() == nullptr) world.AddSystem<netcode::NetworkManager>(world);
  AddInitManagers(world);
  world.CreateObject("Main Camera").tag = "MainCamera";

  engine::GameObject& canvasObject = world.CreateObject("NetworkCanvas");
  canvasObject.SetActive(false);
  canvasObject.AddComponent<engine::Canvas>().sortingOrder = 10;
  MenuManager_Network& menu = BuildLobby(world, canvasObject.transform());
  engine::Label& ipText = AddLabel(world, "ipText", canvasObject.transform(), {0.5F, 0.04F}, {800.0F, 80.0F}, 40.0F);
  BuildPopUp(world, canvasObject.transform(), menu);

  engine::GameObject& connection = world.CreateObject("NetworkConnection");
  connection.SetActive(false);
  auto& host = connection.AddComponent<HostManager>();
  host.maxConnections = 1;
  host.menuManager_Network = world.MakeRef(menu);
  auto& client = connection.AddComponent<ClientManager>();
  connection.AddComponent<IPManager>().ipText = world.MakeRef(ipText);
  connection.AddComponent<NetworkStatus>();
  auto& toggle = connection.AddComponent<ToggleNetworkScripts>();
  toggle.networkScripts = {world.MakeRef<engine::Component>(host), world.MakeRef<engine::Component>(client)};

  engine::GameObject& check = world.CreateObject("ConnectionCheck_Network");
  check.SetActive(false);
  check.AddComponent<netcode::NetworkObject>().SetSceneObjectId(kConnectionCheckId);
  check.AddComponent<ConnectionCheck_Network>();

  BuildNetworkPlayfield(world);

  canvasObject.SetActive(true);
  connection.SetActive(true);
  check.SetActive(true);
}

}  // namespace game::scenes
