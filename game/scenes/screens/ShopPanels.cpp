/*
 * Builds the ball shop and the backboard shop from one template, BuildShop. For each it creates a
 * canvas, a model scroller under the main camera, a backdrop and a page; the list component on the
 * scroller holds the item widgets and the catalogue, and the panel component on the page handles
 * opening and closing. The two call each other through callbacks set once both exist, and both
 * objects are activated last. The fill function passed in loads the catalogue and gives each entry
 * a function that builds its 3D model.
 */
#include "game/scenes/screens/ShopPanels.hpp"

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/scenes/look/FieldLooks.hpp"
#include "game/scenes/screens/MenuButtons.hpp"
#include "game/shop/BackboardInventory.hpp"
#include "game/shop/BackboardListScroller.hpp"
#include "game/shop/BallListScroller.hpp"
#include "game/shop/BallsInventory.hpp"
#include "game/shop/CatalogueLoader.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {
namespace {

using engine::GameObject;
using layout::Child;
using layout::Fill;
using layout::Place;

const Theme& theme = Theme::Game();
const Palette& palette = theme.palette;

// Where the showcase stands in front of the camera (world units; the view is 12 high) and how big.
constexpr glm::vec3 kShowcaseOffset{0.0F, 1.4F, -3.0F};
constexpr float kShowcaseBallRadius = 1.5F;
constexpr float kShowcaseBoardScale = 0.95F;

struct ShopLook {
  const char* kind;       // "Ball", "Backboard": the objects' names
  const char* heading;
  float openButtonX;      // in the menu's row
  const char* openText;
};

struct ShopWidgets {
  GameObject* content = nullptr;
  ShopScroller* list = nullptr;
};

// One diameter sets both sides of the square, and half of it as radius makes a circle: 150 gives
// 75.
ButtonStyle Round(const ButtonStyle& base, float diameter, float labelSize) {
  ButtonStyle style = base;
  style.size = glm::vec2(diameter);
  style.surface.cornerRadius = diameter * 0.5F;
  style.labelSize = labelSize;
  return style;
}

// The panel's page: a veil above and below the clear showcase window, the header, the item's texts,
// previous and next either side of the model, the buy button with its coin, and Back.
// Drawn under the page: created before it.
GameObject& BuildBackdrop(GameObject& canvas, const ShopLook& look) {
  GameObject& backdrop = Child(canvas, std::string(look.kind) + "Background");
  Fill(backdrop);
  GameObject& top = Child(backdrop, "veilTop");
  auto& topRect = top.AddComponent<engine::RectTransform>();
  // The anchors stretch each veil over a share of the height: this one from 0.78 to the top, the
  // other from 0 to 0.5. The band between them, 28 percent of the height, stays unpainted so that
  // the 3D model shows through. Both veils use veilBottom at the screen's edge and veilTop beside
  // the band.
  topRect.anchorMin = {0.0F, 0.78F};
  topRect.anchorMax = {1.0F, 1.0F};
  theme.Paint(top, {.top = palette.veilBottom, .bottom = palette.veilTop}, true);
  GameObject& bottom = Child(backdrop, "veilBottom");
  auto& bottomRect = bottom.AddComponent<engine::RectTransform>();
  bottomRect.anchorMin = {0.0F, 0.0F};
  bottomRect.anchorMax = {1.0F, 0.5F};
  theme.Paint(bottom, {.top = palette.veilTop, .bottom = palette.veilBottom}, true);
  return backdrop;
}

// Takes the common bases of the two lists and panels, so one function serves both shops. The item
// widgets go to the list; header_Rect and the close button go to the panel.
void BuildPage(engine::World& world, const ShopLook& look, ShopScroller& list, ShopPanel& panel) {

  GameObject& safe = Child(panel.gameObject(), "SafeArea");
  safe.AddComponent<SafeArea>();
  GameObject& content = Child(safe, std::string("header_Rect"));
  Fill(content);
  // Despite its name this is the rectangle of the whole content, not of the heading alone.
  panel.header_Rect = world.MakeRef(*content.GetComponent<engine::RectTransform>());
  // Above the coin counter, which stays on screen over the shop.
  theme.Header(content, "heading", look.heading, {0.5F, 0.875F}).color = palette.text;

  GameObject& name = Child(content, "nameLabel");
  Place(name, {0.5F, 0.44F}, {900.0F, 100.0F});
  list.nameLabel = world.MakeRef(theme.Text(name, "", theme.type.cardTitle));
  theme.Shadow(name, theme.shadow.low);
  GameObject& description = Child(content, "descriptionLabel");
  Place(description, {0.5F, 0.36F}, {860.0F, 120.0F});
  engine::Label& descriptionText = theme.Text(description, "", theme.type.body, palette.softText);
  descriptionText.bold = false;
  descriptionText.wrap = true;
  list.descriptionLabel = world.MakeRef(descriptionText);

  const ButtonStyle arrow = Round(theme.secondaryButton, 150.0F, theme.type.button);
  list.previousButton = world.MakeRef(theme.Button(content, "previousButton", "<", arrow, {0.1F, 0.62F}));
  list.nextButton = world.MakeRef(theme.Button(content, "nextButton", ">", arrow, {0.9F, 0.62F}));

  ButtonStyle buy = theme.primaryButton;
  buy.size = {620.0F, 160.0F};
  buy.surface.cornerRadius = 80.0F;
  engine::Button& buyButton = theme.Button(content, "buyButton", "", buy, {0.5F, 0.25F});
  list.buyButton = world.MakeRef(buyButton);
  // Has to run before the coin is added: it takes the button's last child as the label, and with
  // the coin in place that child would be the coin, so the lookup would no longer find the label.
  list.buttonLabel = world.MakeRef(*buyButton.gameObject().transform().children().back()->gameObject().GetComponent<engine::Label>());
  GameObject& coin = Child(buyButton.gameObject(), "ringIcon");
  Place(coin, {0.0F, 0.5F}, {80.0F, 80.0F}, {120.0F, 0.0F});
  theme.Paint(coin, {.top = palette.gold, .bottom = palette.accent, .cornerRadius = 40.0F, .edge = palette.text, .edgeWidth = 5.0F});
  list.ringIcon = coin.handle();
  GameObject& shortfall = Child(content, "shortfallLabel");
  Place(shortfall, {0.5F, 0.165F}, {860.0F, 50.0F});
  list.shortfallLabel = world.MakeRef(theme.Text(shortfall, "", theme.type.caption, palette.text));

  ButtonStyle back = theme.secondaryButton;
  back.size = {420.0F, 130.0F};
  back.surface.cornerRadius = 65.0F;
  back.labelSize = theme.type.cardTitle;
  panel.closeButton = world.MakeRef(theme.Button(content, "closeButton", "Back", back, {0.5F, 0.08F}));
}

// The list's object rides with the camera; its first child is the showcase area the models stand in.
GameObject& Showcase(engine::World& world, const char* kind) {
  // Without a main camera the scroller is created with no parent, and the offset below then counts
  // from the world's origin.
  GameObject* camera = world.Find("Main Camera");
  GameObject& scroller = world.CreateObject(std::string(kind) + "ModelScroller", camera != nullptr ? &camera->transform() : nullptr);
  scroller.transform().localPosition = kShowcaseOffset;
  GameObject& area = world.CreateObject(std::string(kind) + "ShowcaseArea", &scroller.transform());
  area.SetActive(false);
  return scroller;
}

// Two overloads give the template one name for the differently named refresh methods of the lists.
void Refresh(BallListScroller& list) { list.TweenBalls(); }
void Refresh(BackboardListScroller& list) { list.TweenBackboards(); }

template <class List, class Panel>
void BuildShop(engine::World& world, const HudRefs& hud, const ShopLook& look, const std::function<void(List&)>& fill) {
  GameObject& canvasObject = world.CreateObject(std::string(look.kind) + "ShopCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = hud.canvas->matchWidthOrHeight;
  canvas.sortingOrder = hud.canvas->sortingOrder + 3;

  GameObject& scroller = Showcase(world, look.kind);
  // Both the scroller and the page stay inactive until the end, so that list and panel start with
  // catalogue, widgets and callbacks in place.
  scroller.SetActive(false);
  auto& list = scroller.AddComponent<List>();
  fill(list);

  GameObject& backdrop = BuildBackdrop(canvasObject, look);
  GameObject& page = Child(canvasObject, std::string(look.kind) + "Inventory");
  page.SetActive(false);
  Fill(page);
  auto& group = page.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  auto& panel = page.AddComponent<Panel>();
  panel.bgPanel = backdrop.handle();
  BuildPage(world, look, list, panel);
  panel.modelScroller = scroller.handle();
  panel.openButton = world.MakeRef(MenuButton(world, std::string("open") + look.kind + "ShopButton", look.openText, look.openButtonX));
  // The list and the panel reach each other through Refs that are looked up at each call, so a
  // callback that runs after the other is gone does nothing.
  const engine::Ref<List> listRef = world.MakeRef(list);
  const engine::Ref<Panel> panelRef = world.MakeRef(panel);
  panel.refreshList = [listRef] {
    if (List* live = listRef.Get()) Refresh(*live);
  };
  // An open shop hides the menu's foreground and closing it shows it again: open = true calls
  // ShowForeground(false).
  panel.onToggled = [](bool open) {
    if (MenuManager::instance != nullptr) MenuManager::instance->ShowForeground(!open);
  };
  list.closePanel = [panelRef] {
    if (Panel* live = panelRef.Get()) live->Close();
  };
  if (MenuManager::instance != nullptr) {
    MenuManager::instance->AddBackStep([panelRef] {
      Panel* live = panelRef.Get();
      if (live == nullptr || !live->IsOpen()) return false;
      live->Close();
      return true;
    });
  }
  page.SetActive(true);
  scroller.SetActive(true);
}

}  // namespace

void AddShopPanels(engine::World& world, const HudRefs& hud) {
  // Both types have to be spelled out: the panel type appears in no parameter, and the list type
  // cannot be deduced from a lambda passed as a std::function.
  BuildShop<BallListScroller, BallsInventory>(world, hud, {"Ball", "Balls", 0.2F, "Balls"}, [](BallListScroller& list) {
    auto catalogue = std::make_shared<BallCatalogue>(LoadBallCatalogue());
    for (BallsDatabase& entry : catalogue->ballsDatabase) {
      // Captures copies of the look and the name, not the entry, so the function does not depend
      // on where the entry lives. Each call creates a new model.
      entry.showcaseModel = [look = entry.look, name = entry.ballName](engine::World& w) -> GameObject& {
        GameObject& model = w.CreateObject(name + " showcase");
        AddBallLook(w, model, look, kShowcaseBallRadius);
        return model;
      };
    }
    list.ballsDatabaseScriptableObj = std::move(catalogue);
  });
  BuildShop<BackboardListScroller, BackboardInventory>(world, hud, {"Backboard", "Backboards", 0.5F, "Boards"}, [](BackboardListScroller& list) {
    auto catalogue = std::make_shared<BackboardCatalogue>(LoadBackboardCatalogue());
    for (BackboardDatabase& entry : catalogue->backboardDatabase) {
      entry.showcaseModel = [look = entry.look, name = entry.backboardName](engine::World& w) -> GameObject& {
        GameObject& model = w.CreateObject(name + " showcase");
        // The scale and the 20 degree tilt go on this child, which leaves the outer model's own
        // transform free for whoever places or turns it.
        GameObject& turned = w.CreateObject("turned", &model.transform());
        turned.transform().localScale = glm::vec3(kShowcaseBoardScale);
        turned.transform().localRotation = glm::angleAxis(glm::radians(20.0F), glm::vec3(1.0F, 0.0F, 0.0F));
        AddBackboardLook(w, turned, look, glm::vec3(0.0F, -0.6F, 0.6F), 0.8F, glm::vec3(0.0F, 0.4F, -0.4F));
        return model;
      };
    }
    list.backboardDataScriptableObj = std::move(catalogue);
  });
}

}  // namespace game::scenes
