/*
 * Adds console commands that drive the challenge cards and the game's wall clock. The card
 * commands look up the live deck on each call and throw a ConsoleError when the deck, the card or
 * a needed button is missing. Play and claim click a button directly, while a hold injects pointer
 * events and runs frames through the step callback between press and release. A kept hold leaves
 * the pointer down after the command returns, which "lift" can end in a later call.
 */
#include "apps/swishvale/CardCommands.hpp"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/base/GameSettings.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kFrameSeconds = 1.0 / 60.0;

game::AchievementManager& RequireDeck() {
  if (game::AchievementManager::Instance == nullptr) throw engine::ConsoleError("this scene has no challenge cards");
  return *game::AchievementManager::Instance;
}

// Card N of the deck, counted from 1 in deck order.
game::AchievementItem& RequireCard(const engine::Console::Arguments& args) {
  const int number = engine::ArgumentAsInt(args, 0, "the card's number");
  const game::AchievementGenerator* generator = RequireDeck().achievenMentGenerator.Get();
  // A deck without a generator counts as empty, so the range check refuses any number before
  // generator is dereferenced.
  const int count = generator != nullptr ? static_cast<int>(generator->achievementitems.size()) : 0;
  if (number < 1 || number > count) throw engine::ConsoleError("the deck has cards 1 to " + std::to_string(count) + ", not " + std::to_string(number));
  // Card 1 is index 0, so card 3 reads entry 2. An entry can yield null while its slot remains in
  // the list, hence the second check.
  game::AchievementItem* card = generator->achievementitems[static_cast<std::size_t>(number - 1)].Get();
  if (card == nullptr) throw engine::ConsoleError("card " + std::to_string(number) + " is gone");
  return *card;
}

void Press(engine::Button* button, const char* what) {
  // A hidden button counts as missing, so a script cannot press something the player does not see.
  if (button == nullptr || !button->gameObject().activeInHierarchy()) throw engine::ConsoleError(std::string("the card shows no ") + what + " button");
  if (!button->Click()) throw engine::ConsoleError(std::string("the card's ") + what + " button cannot be pressed now");
}

glm::vec2 CentreOnScreen(engine::World& world, const engine::GameObject& card) {
  // The bounds are those of this moment. A hold asks for the point once, so the pointer stays
  // there even if the card moves under it.
  const auto placement = engine::Place(card, engine::EventSystem::For(world).screen());
  if (!placement) throw engine::ConsoleError("the card is not on screen");
  return placement->ScreenBounds().center();
}

Json CardJson(const game::AchievementItem& card) {
  Json json;
  card.WriteCard(json);
  return json;
}

}  // namespace

void AddCardCommands(engine::Console& console, engine::World& world, std::function<void()> step) {
  console.Add("cards", "cards open|close: show or hide the card panel", [](const engine::Console::Arguments& args) {
    const std::string& what = engine::ArgumentAt(args, 0, "open or close");
    game::AchievementManager& deck = RequireDeck();
    if (what == "open") {
      deck.OpenAchievements();
    } else if (what == "close") {
      deck.CloseAchievements();
    } else {
      throw engine::ConsoleError("cards takes open or close, not '" + what + "'");
    }
    // Reports the panel's state as the deck gives it, not as the argument asked for it.
    return Json{{"ok", true}, {"isPanelOpen", deck.IsPanelOpen()}};
  });
  console.Add("card", "card N play|claim|hold SECONDS [keep]|lift: act on card N of the deck (from 1), as a finger would",
              [&world, step](const engine::Console::Arguments& args) {
                // The card is looked up before the action is read, so even "lift" needs a valid
                // card number.
                game::AchievementItem& card = RequireCard(args);
                const std::string& action = engine::ArgumentAt(args, 1, "play, claim, hold or lift");
                auto* input = world.FindSystem<engine::Input>();
                if (action == "play") {
                  Press(card.playButton.Get(), "play");
                } else if (action == "claim") {
                  Press(card.claimButton.Get(), "claim");
                } else if (action == "hold") {
                  const double seconds = engine::ArgumentAsDouble(args, 2, "the seconds");
                  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 60.0) throw engine::ConsoleError("the seconds must be 0 to 60");
                  if (input == nullptr) throw engine::ConsoleError("the game has no input yet");
                  const glm::vec2 point = CentreOnScreen(world, card.gameObject());
                  // Taken before any frame runs: a frame may destroy the card and leave the
                  // reference dangling, but the handle can still be resolved to learn whether the
                  // object exists.
                  const engine::ObjectHandle held = card.gameObject().handle();
                  input->InjectPointerDown(point);
                  const auto frames = static_cast<long>(seconds / kFrameSeconds + 0.5);
                  // The <= runs one frame more than the time asked for, so even a hold of 0 gets a
                  // frame with the pointer down. A hold of 0.5 s runs 30 + 1 frames, then one more
                  // for the release.
                  for (long frame = 0; frame <= frames; ++frame) step();
                  const bool keep = args.size() > 3 && args[3] == "keep";
                  if (!keep) {
                    input->InjectPointerUp(point);
                    step();
                  }
                  // A card that went away during the hold is answered with null, because CardJson
                  // would read a destroyed object.
                  if (world.Resolve(held) == nullptr) return Json{{"ok", true}, {"card", nullptr}};
                } else if (action == "lift") {
                  if (input == nullptr) throw engine::ConsoleError("the game has no input yet");
                  // Releases where the pointer already is, so letting go adds no movement of its
                  // own.
                  input->InjectPointerUp(input->pointer().position);
                  step();
                } else {
                  throw engine::ConsoleError("card takes play, claim, hold or lift, not '" + action + "'");
                }
                return Json{{"ok", true}, {"card", CardJson(card)}};
              });
  console.Add("clock", "clock SECONDS: move the wall clock the game reads to SECONDS ahead of the real one (negative: behind)",
              [&world](const engine::Console::Arguments& args) {
                const double seconds = engine::ArgumentAsDouble(args, 0, "the seconds");
                // Counting 366 days to each year leaves room for leap days. The limit also bounds
                // the product that is rounded to ticks below.
                constexpr double kCentury = 100.0 * 366.0 * 86'400.0;
                if (!std::isfinite(seconds) || std::abs(seconds) > kCentury) throw engine::ConsoleError("the offset must be within a hundred years either way");
                auto* settings = world.FindSystem<game::GameSettings>();
                if (settings == nullptr) throw engine::ConsoleError("the game has no settings yet");
                // Replaces the offset, including one set at start-up, instead of adding to it:
                // "clock 60" given twice leaves the game 60 s ahead, not 120.
                settings->clockOffset = static_cast<engine::platform::Ticks>(std::llround(seconds * static_cast<double>(engine::platform::kTicksPerSecond)));
                return Json{{"ok", true}, {"clockOffsetSeconds", seconds}};
              });
}

}  // namespace app
