/*
 * Pins down when a world calls its components and systems, and when destruction and scene loads
 * take effect. Recorder components write each call into a log that the tests compare in full or
 * count by label. Adding a component or changing active state acts at once, while Destroy and
 * LoadScene wait for the end of a frame, so tests call Frame before they look at the result. The
 * log must be declared before the world, because recorders still write to it while the world is
 * torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace {

using engine::World;

// Records every lifecycle call as "name:Event".
class Recorder : public engine::Component {
 public:
  Recorder(std::vector<std::string>& log, std::string label) : log_(&log), label_(std::move(label)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* event) { log_->push_back(label_ + ":" + event); }
  // Not owned: it points at the test's vector.
  std::vector<std::string>* log_;
  std::string label_;
};

constexpr float kFrame = 1.0F / 60.0F;

TEST(Lifecycle, RunsInOrderParentsBeforeChildrenAndEndsWithDestroy) {
  std::vector<std::string> log;
  {
    World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent.transform());
    child.AddComponent<Recorder>(log, "child");
    parent.AddComponent<Recorder>(log, "parent");
    // Awake and OnEnable run inside AddComponent, so the order here is that of adding, not of the
    // hierarchy.
    EXPECT_EQ(log, (std::vector<std::string>{"child:Awake", "child:OnEnable", "parent:Awake", "parent:OnEnable"}));
    log.clear();

    world.Frame(kFrame);
    // Within a frame the hierarchy decides: the parent goes first although its recorder was added
    // second. Each phase finishes for both objects before the next begins, and a frame of 1/60 s
    // holds exactly one fixed step.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:Start", "child:Start", "parent:FixedUpdate", "child:FixedUpdate", "parent:Update",
                                             "child:Update", "parent:LateUpdate", "child:LateUpdate"}));
    log.clear();

    // Deactivating the parent disables the child at once, without waiting for a frame.
    parent.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"parent:OnDisable", "child:OnDisable"}));
    log.clear();
    world.Frame(kFrame);
    EXPECT_TRUE(log.empty()) << "inactive objects get no calls";

    parent.SetActive(true);
    world.Destroy(parent);
    // Drops the OnEnable calls made by the reactivation above, so what follows comes from the
    // frame alone.
    log.clear();
    world.Frame(kFrame);
    // Both OnDisable calls come before the first OnDestroy, so the child is disabled before its
    // parent is destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:OnDisable", "child:OnDisable", "parent:OnDestroy", "child:OnDestroy"}))
        << "an object marked for destruction is skipped for the rest of the frame";
  }
}

TEST(Lifecycle, AwakeWaitsForActivationAndStartRunsOnce) {
  std::vector<std::string> log;
  World world;
  auto& object = world.CreateObject("sleeper");
  object.SetActive(false);
  // On an inactive object AddComponent holds back Awake and OnEnable until the first activation.
  object.AddComponent<Recorder>(log, "r");
  EXPECT_TRUE(log.empty());
  object.SetActive(true);
  world.Frame(kFrame);
  object.SetActive(false);
  object.SetActive(true);
  world.Frame(kFrame);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:Awake"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:Start"), 1);
  // Only OnEnable repeats with the second activation; Awake and Start belong to the first.
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:OnEnable"), 2);
}

TEST(Lifecycle, FixedStepsFollowScaledTimeAtSixtyHertz) {
  std::vector<std::string> log;
  World world;
  world.CreateObject("o").AddComponent<Recorder>(log, "r");
  // Thirty frames of 1/30 s make one second of game time, so each frame must run two fixed steps
  // to reach 60.
  for (int i = 0; i < 30; ++i) world.Frame(1.0F / 30.0F);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:FixedUpdate"), 60);
  log.clear();
  // With no scaled time passing no fixed step falls due, yet Update still runs once in each of the
  // ten frames.
  world.time().timeScale = 0.0F;
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:FixedUpdate"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:Update"), 10);
}

TEST(Handles, ReadEmptyOnceTheObjectIsDestroyedEvenWhenItsSlotIsReused) {
  std::vector<std::string> log;
  World world;
  auto& doomed = world.CreateObject("doomed");
  doomed.AddComponent<Recorder>(log, "x");
  const engine::ObjectHandle handle = doomed.handle();
  // Taken while the object is alive, so that the handle and the Ref can both be seen going empty
  // later.
  const engine::Ref<engine::Component> ref = world.MakeRef<engine::Component>(*doomed.components().front());
  world.Destroy(doomed);
  EXPECT_EQ(world.Resolve(handle), &doomed) << "destruction waits for the end of the frame";
  world.Frame(kFrame);
  EXPECT_EQ(world.Resolve(handle), nullptr);
  EXPECT_FALSE(ref);
  auto& reuser = world.CreateObject("reuser");
  // Old and new handle share an index, so the generation is what keeps the stale one from
  // resolving to the new object.
  EXPECT_EQ(reuser.handle().index, handle.index) << "the slot is reused";
  EXPECT_EQ(world.Resolve(handle), nullptr) << "the old generation stays dead";
}

TEST(Scenes, LoadReplacesSceneObjectsKeepsSurvivorsAndThenNotifies) {
  // Before the world: the survivors' recorders still write into the log while the world is destroyed.
  std::vector<std::string> log;
  std::vector<std::string> loaded;
  World world;
  // The builder does not run here but when a load of that name is carried out.
  world.RegisterScene("A", [&](World& w) { w.CreateObject("a").AddComponent<Recorder>(log, "a"); });
  world.RegisterScene("B", [&](World& w) { w.CreateObject("b"); });
  auto& survivor = world.CreateObject("survivor");
  world.CreateObject("survivorChild", &survivor.transform()).AddComponent<Recorder>(log, "survivorChild");
  world.DontDestroyOnLoad(survivor);
  // Adds "+a" when object "a" exists at the moment of the call. "A+a" therefore proves that the
  // scene was built before the notice, and plain "B" that the old objects were gone by then.
  world.sceneLoaded.Subscribe([&](const std::string& name) { loaded.push_back(name + (world.Find("a") != nullptr ? "+a" : "")); });

  // An unregistered name is refused at once with false and leaves no notice in the list.
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  ASSERT_TRUE(world.LoadScene("A"));
  EXPECT_EQ(world.Find("a"), nullptr) << "loads wait for the end of the frame";
  world.Frame(kFrame);
  ASSERT_NE(world.Find("a"), nullptr);
  EXPECT_EQ(world.activeScene(), "A");
  world.LoadScene("B");
  world.Frame(kFrame);
  EXPECT_EQ(world.Find("a"), nullptr);
  EXPECT_NE(world.Find("b"), nullptr);
  // Only the parent was marked to survive; the child stays because it hangs below it, and is found
  // by its path.
  EXPECT_NE(world.Find("survivor/survivorChild"), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "survivorChild:OnDestroy"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:OnDestroy"), 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"A+a", "B"}));
}

// A system that adds another while the frame visits the systems, as a UI pass finding its helpers does.
struct Late : engine::System {
  int rendered = 0;
  void OnRender() override { ++rendered; }
};
struct Spawner : engine::System {
  explicit Spawner(World& world) : world_(&world) {}
  void OnRender() override {
    // Adds eight systems while the frame is still going through OnRender, so the visit has to cope
    // with its list growing under it.
    for (int i = 0; i < 8; ++i) world_->AddSystem<Late>();
  }
  World* world_;
};

TEST(Lifecycle, ASystemAddedWhileSystemsRunJoinsTheSameFrame) {
  World world;
  world.AddSystem<Spawner>(world);
  world.Frame(1.0F / 60.0F);
  const Late* late = world.FindSystem<Late>();
  ASSERT_NE(late, nullptr);
  // Exactly one call: the new system was neither left for the next frame nor visited twice.
  EXPECT_EQ(late->rendered, 1);
}

}  // namespace
