/*
 * Pins down the order in which the engine wakes, starts, updates, disables and destroys objects,
 * and how scene loads fit into it. Probe components write their callbacks into one shared list,
 * which the tests compare with the exact sequence they expect. Many tests clear that list after
 * setting up, so that only the step under test is left in it. Other tests cover what hangs on that
 * order: deferred destruction, loads spread over frames, references to dead objects and searches
 * by name, tag or type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// Shared by every Probe in the process, so SetUp empties it and no test sees the callbacks of the
// one before.
std::vector<std::string> events;

/// Records every life-cycle callback as "<object>.<callback>".
class Probe : public Component {
 public:
  void Awake() override { rec("Awake"); }
  void OnEnable() override { rec("OnEnable"); }
  void Start() override { rec("Start"); }
  // The three per-frame callbacks are written down only on request. Otherwise each frame would add
  // entries and bury the one-time callbacks.
  void FixedUpdate() override { if (logFrames) rec("FixedUpdate"); }
  void Update() override { if (logFrames) rec("Update"); }
  void LateUpdate() override { if (logFrames) rec("LateUpdate"); }
  void OnDisable() override { rec("OnDisable"); }
  void OnDestroy() override { rec("OnDestroy"); }
  bool logFrames = false;

 private:
  void rec(const char* what) { events.push_back(gameObject()->name() + "." + what); }
};

class LifecycleTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    events.clear();
  }
  // Uses the engine's current state: inside a BuildScope or a scene's build function the new
  // object's waking is put off, and under a parent it follows the parent's activity.
  GameObject* make(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<Probe>();
    return go;
  }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, CreationWakesParentsFirstAndStartsBeforeTheFirstUpdate) {
  GameObject* a;
  {
    Engine::BuildScope scope;
    a = make("A");
    make("B", a->transform());
    EXPECT_TRUE(events.empty()) << "nothing wakes inside a build scope";
  }
  // Closing the scope wakes the objects one at a time, each with Awake and then OnEnable, before
  // the next object's turn.
  EXPECT_EQ(events, (Events{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  events.clear();
  // Only A logs its frames, so B adds nothing but its Start. Both Starts come before the first
  // FixedUpdate, and a frame of 0.02 s is long enough for one fixed step.
  a->GetComponent<Probe>()->logFrames = true;
  Frames(1, 0.02f);
  EXPECT_EQ(events, (Events{"A.Start", "B.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivateAndActivateRunChildrenFirstOnTheWayOut) {
  GameObject* a = make("A");
  make("B", a->transform());
  Frames(1);
  events.clear();

  a->SetActive(false);
  // Going out, the child is told before its parent. Coming back, the parent goes first, so a child
  // can count on its parent being enabled in both directions.
  EXPECT_EQ(events, (Events{"B.OnDisable", "A.OnDisable"}));
  events.clear();
  a->SetActive(true);
  EXPECT_EQ(events, (Events{"A.OnEnable", "B.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnlyWhenActivated) {
  GameObject* a = GameObject::Create("A");
  // The object is hidden before the Probe is added, or the Probe would wake as soon as it was
  // attached.
  a->SetActive(false);
  a->AddComponent<Probe>();
  Frames(2);
  EXPECT_TRUE(events.empty());
  a->SetActive(true);
  Frames(1);
  // Activation brings the Awake that was put off, then OnEnable. Start still waits for the next
  // frame.
  EXPECT_EQ(events, (Events{"A.Awake", "A.OnEnable", "A.Start"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndChildrenGoFirst) {
  GameObject* a = make("A");
  make("B", a->transform());
  Frames(1);
  events.clear();
  Ref<GameObject> ra(a);

  // Destroy only queues the object, so no callback has run yet when the next lines check. At the
  // end of the frame each object gets OnDisable and then OnDestroy, and B is finished before A
  // begins.
  Destroy(a);
  EXPECT_TRUE(ra) << "still there until the frame ends";
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_FALSE(ra);
  EXPECT_EQ(events, (Events{"B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForScaledTime) {
  Ref<GameObject> a(make("A"));
  Destroy(a.get(), 0.5f);
  // Twenty frames make 0.4 s, short of the 0.5 s delay, and six more make 0.52 s. Both checks keep
  // clear of the exact moment, where rounding could decide.
  Frames(20, 0.02f);
  EXPECT_TRUE(a);
  Frames(6, 0.02f);
  EXPECT_FALSE(a);
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdatesButNotItsObject) {
  GameObject* a = make("A");
  auto* p = a->GetComponent<Probe>();
  p->logFrames = true;
  Frames(1, 0.01f);
  events.clear();
  p->setEnabled(false);
  Frames(1, 0.01f);
  EXPECT_EQ(events, (Events{"A.OnDisable"}));
  events.clear();
  p->setEnabled(true);
  Frames(1, 0.01f);
  // Start does not run again when a component is enabled once more. There is no FixedUpdate
  // because a fixed step falls due every 0.02 s: the second 0.01 s frame completed one while the
  // Probe was disabled, and this third frame is only halfway to the next.
  EXPECT_EQ(events, (Events{"A.OnEnable", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadDestroysTheOldSceneButKeepsDontDestroyOnLoad) {
  engine->RegisterScene("One", [this](Scene&) { make("Old"); DontDestroyOnLoad(make("Keeper")); });
  engine->RegisterScene("Two", [this](Scene&) { make("New"); });
  engine->LoadScene("One");
  Frames(1);
  events.clear();

  engine->LoadScene("Two");  // outside a frame: at once
  // The old scene is fully torn down before anything in the new one wakes. The kept object adds no
  // entry, since the load neither disables nor wakes it.
  EXPECT_EQ(events, (Events{"Old.OnDisable", "Old.OnDestroy", "New.Awake", "New.OnEnable"}));
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Two");
}

// Objects made by the old scene's own OnDisable/OnDestroy (debris, a farewell sound) belong to the
// scene being unloaded and go with it; none may keep pointing at the scene that is gone.
TEST_F(LifecycleTest, ObjectsMadeWhileTheOldSceneUnloadsGoWithIt) {
  // It makes an object from each callback because the two run at different moments of the unload,
  // and both moments must be covered.
  struct Spawner : Component {
    void OnDisable() override { GameObject::Create("DisableDebris"); }
    void OnDestroy() override { GameObject::Create("Debris"); }
  };
  engine->RegisterScene("One", [](Scene&) { GameObject::Create("Car")->AddComponent<Spawner>(); });
  engine->RegisterScene("Two", [this](Scene&) { make("New"); });
  engine->LoadScene("One");
  Frames(1);
  engine->LoadScene("Two");
  Frames(1);
  EXPECT_EQ(GameObject::Find("Debris"), nullptr);
  EXPECT_EQ(GameObject::Find("DisableDebris"), nullptr);
  EXPECT_NE(GameObject::Find("New"), nullptr);
  // Looks at every object still alive, not just the two debris names. A null scene stops the test
  // before its name is read.
  for (auto& o : engine->objects()) {
    ASSERT_NE(o->scene(), nullptr) << o->name();
    EXPECT_TRUE(o->scene()->name == "Two" || o->scene()->name == "DontDestroyOnLoad") << o->name();
  }
}

TEST_F(LifecycleTest, LoadSceneDuringAFrameHappensAtItsEnd) {
  engine->RegisterScene("Two", [this](Scene&) { make("New"); });
  struct Loader : Component {
    void Update() override {
      // The flag keeps the component from asking again if its Update should run once more.
      if (!done) SceneManager::LoadScene("Two");
      done = true;
    }
    bool done = false;
  };
  GameObject::Create("L")->AddComponent<Loader>();
  Frames(1);
  EXPECT_NE(GameObject::Find("New"), nullptr);
  // The loader goes with its own scene, so the switch must wait until its Update has returned.
  EXPECT_EQ(GameObject::Find("L"), nullptr);
  // The switch comes after the frame's time was added, so the new scene's clock still stands at
  // zero.
  EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
}

TEST_F(LifecycleTest, LoadSceneAsyncReportsProgressThenSwitches) {
  engine->RegisterScene("Two", [this](Scene&) { make("New"); });
  auto op = SceneManager::LoadSceneAsync("Two");
  EXPECT_FLOAT_EQ(op->progress, 0.0f);
  // Without load steps the first frame brings progress to 0.9 and the second makes the switch.
  // Until then the new scene has no objects.
  Frames(1);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(GameObject::Find("New"), nullptr);
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_NE(GameObject::Find("New"), nullptr);

  // An unknown name still gives an operation to look at. It is done and failed at once, so code
  // waiting on isDone does not wait forever.
  auto bad = SceneManager::LoadSceneAsync("Nowhere");
  EXPECT_TRUE(bad->isDone && bad->failed);
}

TEST_F(LifecycleTest, AnAsyncLoadRunsItsStepsOneAFrameAndReportsEachInItsProgress) {
  std::vector<std::string> ran;
  engine->RegisterScene("Two", [&](Scene&) {
    ran.push_back("build");
    make("New");
  });
  int madeFor = 0;
  engine->RegisterSceneLoadSteps("Two", [&] {
    ++madeFor;
    std::vector<std::function<void()>> steps;
    // Each step keeps its own copy of s, because the loop has moved on by the time the step runs.
    // The list ran is captured by reference and outlives the load.
    for (const char* s : {"road", "traffic", "sky", "bike"}) steps.emplace_back([&ran, s] { ran.push_back(s); });
    return steps;
  });
  make("Old");
  auto op = SceneManager::LoadSceneAsync("Two");
  EXPECT_EQ(madeFor, 1) << "the steps are made when the load starts";
  std::vector<float> seen;
  // The limit of 10 frames turns a load that never finishes into a failed check instead of an
  // endless loop.
  for (int frame = 0; frame < 10 && !op->isDone; ++frame) {
    Frames(1);
    seen.push_back(op->progress);
    // The frame that finishes the load also removes the old scene, so Old is looked for only
    // before that.
    if (!op->isDone) {
      EXPECT_NE(GameObject::Find("Old"), nullptr) << "the running scene stays while the steps run";
    }
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"road", "traffic", "sky", "bike", "build"}));
  // The four steps share the first 0.9 of the progress, 0.225 each. The fifth frame builds the
  // scene and brings it to 1.
  const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 1.0f};
  ASSERT_EQ(seen.size(), expected.size()) << "a step a frame, then the switch";
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i;
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(GameObject::Find("New"), nullptr);

  // Held back from activation, the load waits at 0.9 after its steps.
  auto held = SceneManager::LoadSceneAsync("Two");
  held->allowSceneActivation = false;
  // Eight frames are more than the five a load like this needs, so only the flag can be holding it
  // back. Once the flag is set, a single frame finishes it.
  Frames(8);
  EXPECT_FLOAT_EQ(held->progress, 0.9f);
  EXPECT_FALSE(held->isDone);
  held->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(held->isDone);
}

/// A process-wide controller that a later scene brings again: the newcomer finds the first and goes.
class Keeper : public Component {
 public:
  static inline Keeper* instance = nullptr;
  void Awake() override {
    // A newcomer leaves before it touches instance or marks itself to be kept, so the first
    // controller stays in charge.
    if (instance && instance != this) {
      Destroy(gameObject());
      return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
  }
  void OnDestroy() override {
    // A duplicate is destroyed while the first one lives, so only the registered controller may
    // clear the pointer.
    if (instance == this) instance = nullptr;
  }
};

TEST_F(LifecycleTest, ProcessWideControllerSurvivesAndLaterDuplicatesDestroyThemselves) {
  engine->RegisterScene("Home", [](Scene&) { GameObject::Create("Ctl")->AddComponent<Keeper>(); });
  engine->LoadScene("Home");
  Keeper* first = Keeper::instance;
  engine->LoadScene("Home");
  // The duplicate asks for its own destruction in Awake, and that is carried out at the end of a
  // frame. Counting before this frame could still find two.
  Frames(1);
  EXPECT_EQ(Keeper::instance, first);
  EXPECT_EQ(FindObjectsOfType<Keeper>().size(), 1u);
}

TEST_F(LifecycleTest, InstantiateWiresFieldsBeforeAwake) {
  struct Wired : Component {
    int value = 0;
    // The start value tells the failures apart: -1 would mean Awake never ran, 0 that it ran
    // before the prefab set the field, and 7 that the order is right.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  Prefab p{"Thing_3", [](GameObject& root) { root.AddComponent<Wired>()->value = 7; }};
  GameObject* go = Instantiate(p, {1, 2, 3}, Quaternion::identity());
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "Thing_3");
  EXPECT_EQ(go->GetComponent<Wired>()->seenInAwake, 7);
  EXPECT_EQ(go->transform()->position(), (Vector3{1, 2, 3}));
}

TEST_F(LifecycleTest, RefsReadEmptyOnceTheirObjectIsGoneEvenIfTheSlotIsReused) {
  GameObject* a = GameObject::Create("A");
  Ref<GameObject> ra(a);
  Ref<Transform> rt(a->transform());
  // Both references must read empty, the one to the object and the one to its component. Comparing
  // addresses would not be enough, as b may now sit where a was.
  DestroyImmediate(a);
  GameObject* b = GameObject::Create("B");  // likely reuses the slot
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rt);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(LifecycleTest, FindsByNameTagAndTypeSkipInactiveObjects) {
  GameObject* a = make("Bike");
  a->setTag("Player");
  make("Car")->setTag("Traffic Car");
  make("Car2")->setTag("Traffic Car");
  EXPECT_EQ(GameObject::FindWithTag("Player"), a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Traffic Car").size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 3u);
  a->SetActive(false);
  EXPECT_EQ(GameObject::Find("Bike"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  // Passing true brings hidden objects back into the search, so the hidden bike is counted with
  // the two cars.
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 3u);
}

TEST_F(LifecycleTest, ASearchByTagFindsWhatAWalkOverEveryObjectWouldInCreationOrder) {
  // Tags given out of creation order, changed, taken off and given to a child; objects destroyed and
  // made again; each time the search must list exactly the active objects with the tag, oldest first.
  auto walk = [this](const std::string& tag) {
    // The slow but plain answer: engine->objects() is walked in its own order, and the tag search
    // must give the same list in the same order.
    std::vector<GameObject*> out;
    for (auto& o : engine->objects())
      if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
  };
  auto check = [&](const char* when) {
    for (const char* tag : {"Traffic Car", "Player", "Untagged", "Nobody"}) {
      EXPECT_EQ(GameObject::FindGameObjectsWithTag(tag), walk(tag)) << when << ", tag " << tag;
      const std::vector<GameObject*> all = walk(tag);
      // The single search must return the first entry of that list, or null when the list is
      // empty, as it is for the tag nobody carries.
      EXPECT_EQ(GameObject::FindWithTag(tag), all.empty() ? nullptr : all.front()) << when << ", tag " << tag;
    }
  };
  std::vector<GameObject*> cars;
  for (int i = 0; i < 6; ++i) cars.push_back(make("Car" + std::to_string(i)));
  // Tagging from the last car to the first shows up a search that lists objects in the order they
  // were tagged.
  for (int i = 5; i >= 0; --i) cars[static_cast<size_t>(i)]->setTag("Traffic Car");
  check("tagged newest first");
  cars[2]->setTag("Player");
  cars[4]->setTag("Untagged");
  cars[0]->SetActive(false);
  check("retagged and one hidden");
  GameObject* wheel = GameObject::Create("Wheel", cars[1]->transform());
  wheel->setTag("Traffic Car");
  DestroyImmediate(cars[3]);
  GameObject* late = make("Late");
  late->setTag("Traffic Car");
  // This car gets its tag back after Late was tagged, yet it is older and must be listed before
  // it. The expected order is car 1, car 4, car 5, the wheel, then Late.
  cars[4]->setTag("Traffic Car");
  check("a child tagged, one destroyed, one made later");
  // The wheel is a child of this car and goes with it, so two tagged objects must leave the search
  // at once. With car 0 shown again, cars 0, 4 and 5 and Late remain.
  DestroyImmediate(cars[1]);
  cars[0]->SetActive(true);
  check("a tagged parent destroyed with its tagged child");
}

TEST_F(LifecycleTest, ComponentsCreatedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    void Update() override {
      if (spawned) return;
      spawned = true;
      GameObject::Create("Late")->AddComponent<Probe>()->logFrames = true;
    }
    bool spawned = false;
  };
  GameObject::Create("S")->AddComponent<Spawner>();
  Frames(1, 0.01f);
  // The new object wakes inside the running frame, but its Start and updates wait, although it was
  // made during Update with LateUpdate still to come.
  EXPECT_EQ(events, (Events{"Late.Awake", "Late.OnEnable"}));
  events.clear();
  Frames(1, 0.01f);
  // Start comes first, ahead of the fixed step. That step is due here because the two 0.01 s
  // frames add up to 0.02 s.
  EXPECT_EQ(events, (Events{"Late.Start", "Late.FixedUpdate", "Late.Update", "Late.LateUpdate"}));
}

}  // namespace
}  // namespace vq
