// Scenes and templates: asynchronous loads that replace the loaded scenes,
// objects kept across loads, creation order, field binding, and broken
// scene files that leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestWorld.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace {

using namespace enginetest;
using eng::SceneObject;

// Shared by every SceneProbe in whichever world it lives. It outlives a test, so SetUp empties it,
// and many tests compare the whole list, which makes the order of entries part of what they check.
std::vector<std::string> gJournal;
// Sums Update calls over all SceneProbes, so a test with one active probe can expect exactly one
// more for each frame.
int gUpdates = 0;

// Matches a complete line at any position. Used where a test doesn't want to fix the order of the
// other entries.
bool Journaled(const std::string& line) {
    return std::find(gJournal.begin(), gJournal.end(), line) != gJournal.end();
}

// Notes its creation, its destruction and what it found when created.
class SceneProbe : public eng::Behaviour {
    ENG_COMPONENT(SceneProbe)
public:
    std::string mTag;
    std::string mLookFor;
    SceneObject* mMark = nullptr;  // by default the object named "Mark", the own one first
    // Empty unless a test sets it. Lets a test act from inside a running frame, where game code
    // would ask for a load.
    std::function<void(SceneProbe&)> onUpdate;

    void Bind(eng::Fields& f) override {
        f.String("mTag", mTag);
        f.String("mLookFor", mLookFor);
        // The last argument makes the reference optional: a scene with no "Mark" still loads and
        // leaves this null. A path written in the scene must still resolve, as the broken template
        // test shows.
        f.Object("mMark", mMark, true);
    }
    // Notes itself before it looks, so tag "first" looking for "LaterSibling" gives "create
    // first", then "found LaterSibling" or "missing LaterSibling".
    void OnCreate() override {
        gJournal.push_back("create " + mTag);
        if (!mLookFor.empty())
            gJournal.push_back((eng::World::Current().Find(mLookFor) ? "found " : "missing ") + mLookFor);
    }
    void Update() override {
        ++gUpdates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override { gJournal.push_back("destroy " + mTag); }
};

// Every kind of field a scene can set.
class BindingProbe : public eng::Behaviour {
    ENG_COMPONENT(BindingProbe)
public:
    // BindingScene gives no value for this one, so it is bound by its default name, the field name
    // without the "m".
    SceneObject* mUICatA = nullptr;
    eng::MovieClip* mPanel1AndrianGAF = nullptr;
    SceneObject* mOptionalHint = nullptr;
    SceneObject* mRelative = nullptr;
    std::vector<SceneObject*> mHotSpots;
    std::vector<eng::UiImage*> mImages;
    // The scene's values differ from the defaults here and below (2.5 against 1, 3 against 0, true
    // against false), so a field that was never set fails the test.
    float mSpeed = 1;
    int mCount = 0;
    bool mFlag = false;
    std::string mTitle;
    eng::Vec3 mTarget{};
    int presses = 0;
    bool boundBeforeCreate = false;

    // The names are the keys of "fields" in the scene file. A key that no call here asks for makes
    // the load fail, as the "mSpeeed" case checks.
    void Bind(eng::Fields& f) override {
        f.Object("mUICatA", mUICatA);
        f.Component("mPanel1AndrianGAF", mPanel1AndrianGAF);
        f.Object("mOptionalHint", mOptionalHint, true);
        f.Object("mRelative", mRelative, true);
        f.Objects("mHotSpots", mHotSpots);
        f.Components("mImages", mImages);
        f.Float("mSpeed", mSpeed);
        f.Int("mCount", mCount);
        f.Bool("mFlag", mFlag);
        f.String("mTitle", mTitle);
        f.Vector("mTarget", mTarget);
        // Makes the method reachable by name from a Button's "onClick". The lambda holds this, so
        // it is valid only while the component lives.
        f.Method("OnUIPress", [this] { ++presses; });
    }
    // Records whether both required references were already set at this point. Checking them later
    // would not show that binding comes before OnCreate.
    void OnCreate() override { boundBeforeCreate = mUICatA && mPanel1AndrianGAF; }
};

// The clip is registered as "Andrian" while the object that plays it is named "Adrian". Several
// broken cases rely on that difference. "Idle" is its only sequence.
const json IDLE_CLIP = {{"fps", 10}, {"sequences", {{{"name", "Idle"}, {"first", 0}, {"last", 3}}}}};

// Builds the JSON of an object with one SceneProbe. The tag is written after the copied fields, so
// it wins over an "mTag" passed in them.
json Probe(const std::string& name, const std::string& tag, const json& fields = json::object()) {
    json f = fields;
    f["mTag"] = tag;
    return {{"name", name}, {"components", {{{"type", "SceneProbe"}, {"fields", f}}}}};
}

class EngineScene : public ::testing::Test {
protected:
    // Types and the clip must be known before a test loads anything, because an unknown component
    // type or clip makes the whole load fail.
    void SetUp() override {
        gJournal.clear();
        gUpdates = 0;
        world->Registry().Register<SceneProbe>();
        world->Registry().Register<BindingProbe>();
        world.AddClip("Andrian", IDLE_CLIP);
    }
    std::shared_ptr<eng::SceneLoad> LoadAsync(const std::string& name) { return world->LoadSceneAsync(name); }

    // Made anew for each test and destroyed after the test body. Whatever its probes journal at
    // that point is wiped by the next SetUp.
    TestWorld world;
};

// Both searched objects stand after their probe in the file, so "found" is possible only if the
// whole tree is built before the first OnCreate. The journal also fixes the order: parents'
// subtrees in file order, "first" before "inner".
TEST_F(EngineScene, OnCreateComesOnceEveryObjectOfTheSceneExists) {
    world.Load({Probe("First", "first", {{"mLookFor", "LaterSibling"}}),
                {{"name", "All"}, {"children", {Probe("Inner", "inner", {{"mLookFor", "LaterChild"}}),
                                                {{"name", "LaterChild"}}}}},
                {{"name", "LaterSibling"}}});
    EXPECT_EQ(gJournal, (std::vector<std::string>{"create first", "found LaterSibling", "create inner",
                                                  "found LaterChild"}));
}

TEST_F(EngineScene, BehaviourOfAnInactiveObjectIsCreatedWhenFirstSwitchedOn) {
    // The probe itself is not switched off, only its parent, and that is enough to hold back both
    // OnCreate and Update.
    world.Load({{{"name", "Page"}, {"active", false}, {"children", {Probe("Probe", "page")}}}});
    EXPECT_TRUE(gJournal.empty());
    world.Frames(3);
    EXPECT_EQ(gUpdates, 0);
    world.Object("Page").SetActive(true);
    // No frame has run since SetActive, so OnCreate must happen inside that call. The first Update
    // waits for the next frame.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"create page"}));
    world.Frames(1);
    EXPECT_EQ(gUpdates, 1);
}

// Two frames matter here: in the first the load is asked for and the old scene stays, in the
// second the old scene goes and the new one is built.
TEST_F(EngineScene, AsyncLoadReplacesTheLoadedSceneOnALaterFrameAndKeepsKeptObjects) {
    world.AddScene("Second", {{"objects", {Probe("Page2", "second")}}});
    world.Load({Probe("Page1", "first")}, "First");
    SceneObject* kept = world->CreateObject("Managers");
    kept->KeepAcrossLoads();
    kept->AddChild("Overlay");
    world->CreateObject("MadeAtRunTime");
    // Marking a child does not save it: it goes with its parent Page1, whereas Overlay survives
    // because its root Managers is kept.
    SceneObject* notKeptChild = world.Object("Page1").AddChild("Child");
    notKeptChild->KeepAcrossLoads();

    std::shared_ptr<eng::SceneLoad> load;
    uint64_t askedIn = 0;
    // Asking from Update shows that the scene isn't pulled away while its own behaviours run. The
    // captured locals stay valid for as long as it is called, since Page1 is destroyed in the
    // second frame.
    world.Get<SceneProbe>("Page1").onUpdate = [&](SceneProbe&) {
        // Update may run again before the load happens, and a second request would replace the
        // handle under test.
        if (load) return;
        askedIn = world->FrameCount();
        load = world->LoadSceneAsync("Second");
    };
    world.Frames(1);
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(world->FindAny("Page1"), nullptr);
    EXPECT_EQ(world->ActiveSceneName(), "First");

    world.Frames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_GT(world->FrameCount(), askedIn);
    EXPECT_EQ(world->ActiveSceneName(), "Second");
    EXPECT_EQ(world->FindAny("Page1"), nullptr);
    EXPECT_EQ(world->FindAny("Child"), nullptr);
    EXPECT_EQ(world->FindAny("MadeAtRunTime"), nullptr);
    EXPECT_NE(world->FindAny("Page2"), nullptr);
    EXPECT_EQ(world->FindAny("Managers"), kept);
    EXPECT_NE(world->Find("Managers/Overlay"), nullptr);
    // The old scene is destroyed before the new one runs OnCreate, so the two never overlap for
    // their behaviours.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"create first", "destroy first", "create second"}));
}

// Takes the handle by value, so the coroutine's own copy keeps it alive while suspended. A
// reference could dangle once the caller returns. A load already done is journaled without
// waiting.
eng::Routine WaitForLoad(std::shared_ptr<eng::SceneLoad> load) {
    while (!load->isDone) co_await eng::EndOfFrame();
    // Gives "loaded Second" on success and "loaded Second failed" on failure, so a search for the
    // plain line also proves success.
    gJournal.push_back("loaded " + load->sceneName + (load->failed ? " failed" : ""));
}

TEST_F(EngineScene, TwoLoadsAskedTogetherBothReportDoneAndTheLaterSceneStays) {
    world.AddScene("Second", {{"objects", {Probe("Page2", "second")}}});
    world.AddScene("Third", {{"objects", {Probe("Page3", "third")}}});
    world.Load({{{"name", "Managers"}, {"components", {{{"type", "SceneProbe"}, {"fields", {{"mTag", "keeper"}}}}}}}},
               "First");
    // The routines below run on this object's probe. It has to outlive First, or they would end
    // with the scene before they could report.
    world.Object("Managers").KeepAcrossLoads();
    auto& keeper = world.Get<SceneProbe>("Managers");
    // Both are asked for before any frame runs, so two requests are pending at once.
    auto second = LoadAsync("Second");
    auto third = LoadAsync("Third");
    keeper.StartRoutine(WaitForLoad(second));
    keeper.StartRoutine(WaitForLoad(third));
    // Leaves room for both loads and for the routines to resume. The test does not fix which frame
    // finishes which load.
    world.Frames(4);
    EXPECT_TRUE(second->isDone);
    EXPECT_TRUE(third->isDone);
    EXPECT_TRUE(Journaled("loaded Second"));
    EXPECT_TRUE(Journaled("loaded Third"));
    EXPECT_EQ(world->ActiveSceneName(), "Third");
    // Holds whether Second was built and replaced or never built. Only the final state is checked.
    EXPECT_EQ(world->FindAny("Page2"), nullptr);
    EXPECT_NE(world->FindAny("Page3"), nullptr);
}

// Three ways to fail: a file with an unregistered component type, a name with no file, and a name
// that is really a path.
TEST_F(EngineScene, FailedAsyncLoadKeepsTheCurrentScene) {
    world.AddScene("Broken", {{"objects", {{{"name", "X"}, {"components", {{{"type", "NoSuchScript"}}}}}}}});
    world.Load({Probe("Page1", "first")}, "First");
    for (const char* name : {"Broken", "Missing", "../First"}) {
        SCOPED_TRACE(name);
        // Made anew for each name, so a message from an earlier failure cannot satisfy the check
        // for this one.
        eng::LogCapture log;
        auto load = LoadAsync(name);
        world.Frames(1);
        // A failed load is also done. Otherwise a routine such as WaitForLoad would wait forever.
        EXPECT_TRUE(load->isDone);
        EXPECT_TRUE(load->failed);
        EXPECT_FALSE(load->error.empty());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "could not be loaded"));
        EXPECT_EQ(world->ActiveSceneName(), "First");
        EXPECT_NE(world->FindAny("Page1"), nullptr);
        EXPECT_EQ(world->FindAny("X"), nullptr);
    }
    // Exactly one more update in one frame shows that Page1 still runs, and that there is only one
    // of it.
    int before = gUpdates;
    world.Frames(1);
    EXPECT_EQ(gUpdates, before + 1);
    // No "destroy first": the old scene was not taken down and rebuilt, it was never touched.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"create first"}));
    EXPECT_EQ(world->AssetErrors().size(), 3u);
}

TEST_F(EngineScene, HasSceneKnowsTheScenesFolder) {
    world.AddScene("Page1Scene", {{"objects", json::array()}});
    EXPECT_TRUE(world->HasScene("Page1Scene"));
    EXPECT_FALSE(world->HasScene("Page9Scene"));
    // From the scenes folder this path leads back to the scene that exists, yet it is refused: a
    // scene is asked for by name, not by path.
    EXPECT_FALSE(world->HasScene("../scenes/Page1Scene"));
    EXPECT_FALSE(world->HasScene(""));
}

TEST_F(EngineScene, TemplatesAreMadeAtOnceAndEachCopyBindsItsOwnObjects) {
    world.AddTemplate("Bubble", {{"name", "Bubble"},
                                 {"components", {{{"type", "SceneProbe"}, {"fields", {{"mTag", "bubble"}}}}}},
                                 {"children", {{{"name", "Mark"}}}}});
    // The root "Mark" is a decoy. A search of the whole world could return it, so the checks on
    // mMark show that a copy looks among its own children first.
    world.Load({{{"name", "Canvas"}}, {{"name", "Mark"}}});
    SceneObject& canvas = world.Object("Canvas");
    SceneObject* one = world->Instantiate("Bubble", &canvas);
    SceneObject* two = world->Instantiate("Bubble", &canvas);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->Parent(), &canvas);
    EXPECT_EQ(canvas.Children().size(), 2u);
    // No frame has run, so OnCreate happens inside Instantiate. This check must stay above the
    // third copy, which adds another "create bubble".
    EXPECT_EQ(gJournal, (std::vector<std::string>{"create bubble", "create bubble"}));
    EXPECT_EQ(one->GetComponent<SceneProbe>()->mMark, one->Find("Mark"));
    EXPECT_EQ(two->GetComponent<SceneProbe>()->mMark, two->Find("Mark"));
    SceneObject* root = world->Instantiate("Bubble");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), nullptr);
}

// "Broken" gives the optional mMark a path that leads nowhere. Optional covers only a field left
// unset, so the template fails as a whole, its child "Inside" included.
TEST_F(EngineScene, BrokenOrMissingTemplateMakesNothing) {
    world.AddTemplate("Broken", {{"name", "Broken"},
                                 {"components", {{{"type", "SceneProbe"}, {"fields", {{"mMark", "Nowhere/Mark"}}}}}},
                                 {"children", {{{"name", "Inside"}}}}});
    world.Load({{{"name", "Canvas"}}});
    SceneObject& canvas = world.Object("Canvas");
    for (const char* name : {"Broken", "Missing", "../scenes/TestScene"}) {
        SCOPED_TRACE(name);
        eng::LogCapture log;
        EXPECT_EQ(world->Instantiate(name, &canvas), nullptr);
        EXPECT_TRUE(canvas.Children().empty());
        EXPECT_EQ(log.Count(""), 1);
    }
    EXPECT_EQ(world->FindAny("Inside"), nullptr);
    EXPECT_TRUE(gJournal.empty());
    EXPECT_EQ(world->AssetErrors().size(), 3u);
    // Errors are kept in the order of the failures, so the first belongs to "Broken". It must
    // quote the path that was not found.
    EXPECT_NE(world->AssetErrors()[0].find("Nowhere/Mark"), std::string::npos) << world->AssetErrors()[0];
}

TEST_F(EngineScene, WorldTornDownAfterANewerOneWasMadeStillTellsItsObjects) {
    // Held by pointer so that it can be destroyed while the newer world lives, the reverse of the
    // usual scope order. Each world has its own registry, so SceneProbe is registered again for
    // both.
    auto older = std::make_unique<TestWorld>();
    (*older)->Registry().Register<SceneProbe>();
    older->Load(Probe("Old", "old"));
    // No frame of the older world runs after this, so the tween is still unfinished when its
    // target and world are destroyed.
    eng::Tween::MoveLocalX(older->Object("Old"), 3, 1.0f);
    TestWorld newer;
    newer->Registry().Register<SceneProbe>();
    newer.Load(Probe("New", "new"));
    older.reset();
    EXPECT_TRUE(Journaled("destroy old"));
    ASSERT_TRUE(eng::World::Exists());
    // Destroying the older world must not clear or change which world is current, since that
    // already points to the newer one.
    EXPECT_EQ(&eng::World::Current(), &*newer);
    newer.Frames(2);
    EXPECT_GE(gUpdates, 2);
}

// A scene that sets every kind of field of a BindingProbe.
json BindingScene() {
    // Shows the forms a path can take: from a root ("All/Panels/Adrian"), the same with a leading
    // slash, and relative to the object itself ("Own/Thing" below Page). mUICatA and mOptionalHint
    // are left out on purpose, to cover the default name and the unset optional.
    json fields = {{"mPanel1AndrianGAF", "All/Panels/Adrian"},
                   {"mRelative", "Own/Thing"},
                   {"mHotSpots", {"All/UICatA", "/All/Panels/Adrian"}},
                   {"mImages", {"Canvas/Hot1", "Canvas/Hot2"}},
                   {"mSpeed", 2.5},
                   {"mCount", 3},
                   {"mFlag", true},
                   {"mTitle", "Page 1"},
                   {"mTarget", {1, 2}}};
    // Page stands before UICatA, Panels and Canvas in the file, so its references can be bound
    // only after the whole scene is built.
    json page = {{"name", "Page"},
                 {"components", json::array({{{"type", "BindingProbe"}, {"fields", fields}}})},
                 {"children", json::array({{{"name", "Own"}, {"children", json::array({{{"name", "Thing"}}})}}})}};
    json adrian = {{"name", "Adrian"}, {"components", json::array({{{"type", "MovieClip"}, {"clip", "Andrian"}}})}};
    // The broken cases reach objects by index, so the order is fixed: 0 is Page, 1 is UICatA, 2 is
    // Panels. In Canvas, 0 is Hot1, 1 is Hot2 and 2 is Press, whose component 1 is the Button.
    json all = {{"name", "All"},
                {"children", json::array({page, {{"name", "UICatA"}},
                                          {{"name", "Panels"}, {"children", json::array({adrian})}}})}};
    json button = {{"type", "Button"}, {"onClick", {{"target", "All/Page"}, {"method", "OnUIPress"}}}};
    json canvas = {
        {"name", "Canvas"},
        {"components", json::array({{{"type", "Canvas"}}})},
        {"children", json::array({{{"name", "Hot1"}, {"components", json::array({{{"type", "UiImage"}}})}},
                                  {{"name", "Hot2"}, {"components", json::array({{{"type", "UiImage"}, {"taps", false}}})}},
                                  {{"name", "Press"}, {"components", json::array({{{"type", "UiImage"}}, button})}}})}};
    return json::array({all, canvas});
}

TEST_F(EngineScene, FieldsBindByDefaultNameByPathAndAsLists) {
    world.Load(BindingScene());
    auto& p = world.Get<BindingProbe>("Page");
    EXPECT_EQ(p.mUICatA, &world.Object("UICatA"));
    EXPECT_EQ(p.mPanel1AndrianGAF, &world.Get<eng::MovieClip>("Adrian"));
    EXPECT_EQ(p.mOptionalHint, nullptr);
    EXPECT_EQ(p.mRelative, world->Find("All/Page/Own/Thing"));
    // Lists keep the order of the scene file, and both path forms lead to the same kind of result.
    EXPECT_EQ(p.mHotSpots, (std::vector<SceneObject*>{&world.Object("UICatA"), &world.Object("Adrian")}));
    EXPECT_EQ(p.mImages, (std::vector<eng::UiImage*>{&world.Get<eng::UiImage>("Hot1"), &world.Get<eng::UiImage>("Hot2")}));
    EXPECT_EQ(p.mSpeed, 2.5f);
    EXPECT_EQ(p.mCount, 3);
    EXPECT_TRUE(p.mFlag);
    EXPECT_EQ(p.mTitle, "Page 1");
    // The scene gives only two numbers, {1, 2}, so z stays 0.
    EXPECT_EQ(p.mTarget, (eng::Vec3{1, 2, 0}));
    EXPECT_TRUE(p.boundBeforeCreate);
    // Follows the whole chain: the Button's target "All/Page", the method name "OnUIPress", and
    // the lambda registered in Bind.
    world.Get<eng::Button>("Press").Click();
    EXPECT_EQ(p.presses, 1);
}

// A broken scene: how it is broken, and what the error must name.
struct BrokenCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // Three results are possible: empty means write the edited scene, "none" means write no file,
    // and other text is written as it is, which allows files that aren't valid JSON.
    std::function<std::string(json&)> spoil;  // edits the scene; or gives the file's text
    // Each part must occur somewhere in the error, in no particular order.
    std::vector<std::string> named;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class EngineSceneBroken : public EngineScene, public ::testing::WithParamInterface<BrokenCase> {};

// Returns a reference, so a case edits the scene in place. Relies on All being the first root,
// Page its first child and BindingProbe Page's first component.
json& PageFields(json& scene) { return scene[0]["children"][0]["components"][0]["fields"]; }

TEST_P(EngineSceneBroken, FailsWithAClearErrorAndLeavesNothingBuilt) {
    const BrokenCase& c = GetParam();
    json scene = BindingScene();
    // A sound object in a broken scene: if anything were created before the failure, its probe
    // would show up in gJournal or gUpdates. Added at the end, so indices 0 and 1 used by the
    // cases still hold.
    scene.push_back(Probe("Witness", "witness"));
    std::string text = c.spoil(scene);
    fs::path file = world.Assets() / "scenes" / "Page1Scene.json";
    // Done after spoil, so the file holds the edited scene.
    if (text.empty()) text = json{{"objects", scene}}.dump(1);
    if (text != "none") WriteText(file, text);
    eng::LogCapture log;
    std::string error;
    EXPECT_FALSE(world->LoadFirstScene("Page1Scene", error));
    for (auto& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << "missing '" << part << "' in " << error;
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Page1Scene"));
    EXPECT_TRUE(world->Roots().empty());
    EXPECT_TRUE(world->FindComponents<eng::MovieClip>(true).empty());
    // Running frames after the failure would expose a behaviour left half registered, even with no
    // root objects in sight.
    world.Frames(2);
    EXPECT_EQ(gUpdates, 0);
    EXPECT_TRUE(gJournal.empty());
    // The world stays usable: a good scene loads after a bad one.
    world.Load(BindingScene(), "Good");
    EXPECT_TRUE(world.Get<BindingProbe>("Page").boundBeforeCreate);
}

// Most cases make one small change to a scene that otherwise loads, so the error has one cause to
// name. The last ones replace or leave out the file itself.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineSceneBroken,
    ::testing::Values(
        BrokenCase{"DefaultNameMissing",
                   [](json& s) {
                       // mHotSpots also names "All/UICatA", so this breaks two fields. The error
                       // must name mUICatA, which Bind asks for first.
                       s[0]["children"][1]["name"] = "UICatB";
                       return "";
                   },
                   {"scene Page1Scene", "BindingProbe", "'All/Page'", "mUICatA", "'UICatA'"}},
        BrokenCase{"PathMissing",
                   [](json& s) {
                       // Uses the clip's name where the object's name "Adrian" is needed. A path
                       // that is given but wrong must not fall back to the default name.
                       PageFields(s)["mPanel1AndrianGAF"] = "All/Panels/Andrian";
                       return "";
                   },
                   {"scene Page1Scene", "BindingProbe", "mPanel1AndrianGAF", "'All/Panels/Andrian'"}},
        BrokenCase{"WrongComponent",
                   [](json& s) {
                       // The object exists but has no MovieClip, so the error must name the
                       // missing type as well as the path.
                       PageFields(s)["mPanel1AndrianGAF"] = "All/UICatA";
                       return "";
                   },
                   {"scene Page1Scene", "BindingProbe", "mPanel1AndrianGAF", "'All/UICatA'", "MovieClip"}},
        BrokenCase{"ListItemMissing",
                   [](json& s) {
                       // The first item is good. The error must name the one that fails, not just
                       // the list.
                       PageFields(s)["mHotSpots"] = {"All/UICatA", "All/UIDog"};
                       return "";
                   },
                   {"BindingProbe", "mHotSpots", "'All/UIDog'"}},
        BrokenCase{"ListNotAList",
                   [](json& s) {
                       // The path itself is valid, but a single string is not taken as a list of
                       // one.
                       PageFields(s)["mHotSpots"] = "All/UICatA";
                       return "";
                   },
                   {"BindingProbe", "mHotSpots", "list"}},
        BrokenCase{"WrongValueType",
                   [](json& s) {
                       PageFields(s)["mSpeed"] = "fast";
                       return "";
                   },
                   {"BindingProbe", "mSpeed", "number", "\"fast\""}},
        BrokenCase{"UnknownField",
                   [](json& s) {
                       PageFields(s)["mSpeeed"] = 2;
                       return "";
                   },
                   {"scene Page1Scene", "BindingProbe", "'All/Page'", "\"mSpeeed\""}},
        BrokenCase{"UnknownComponentType",
                   [](json& s) {
                       // Type names are case-sensitive: "UiImage" is known, "UIImage" is not.
                       s[1]["children"][0]["components"].push_back({{"type", "UIImage"}});
                       return "";
                   },
                   {"scene Page1Scene", "'Canvas/Hot1'", "unknown component type \"UIImage\""}},
        BrokenCase{"UnknownComponentProperty",
                   [](json& s) {
                       s[1]["children"][0]["components"][0]["colour"] = {1, 0, 0};
                       return "";
                   },
                   {"scene Page1Scene", "'Canvas/Hot1'", "UiImage", "unknown property \"colour\""}},
        BrokenCase{"UnknownObjectProperty",
                   [](json& s) {
                       s[0]["children"][1]["postion"] = {1, 2};
                       return "";
                   },
                   {"scene Page1Scene", "'All/UICatA'", "unknown property \"postion\""}},
        BrokenCase{"BadPropertyValue",
                   [](json& s) {
                       // Here the property is known, unlike "colour" above, and only its value is
                       // wrong.
                       s[1]["children"][0]["components"][0]["color"] = "red";
                       return "";
                   },
                   {"'Canvas/Hot1'", "\"color\"", "\"red\""}},
        BrokenCase{"UnknownClip",
                   [](json& s) {
                       // The object's name used as the clip's name, so the file looked for is
                       // Adrian.json.
                       s[0]["children"][2]["children"][0]["components"][0]["clip"] = "Adrian";
                       return "";
                   },
                   {"'All/Panels/Adrian'", "MovieClip", "Adrian.json", "missing"}},
        BrokenCase{"UnknownStartSequence",
                   [](json& s) {
                       s[0]["children"][2]["children"][0]["components"][0]["sequence"] = "Idel";
                       return "";
                   },
                   {"'All/Panels/Adrian'", "no sequence \"Idel\""}},
        BrokenCase{"ButtonMethodMissing",
                   [](json& s) {
                       // The target "All/Page" is found, but no method was registered under this
                       // name. It must fail while loading, not at the first click.
                       s[1]["children"][2]["components"][1]["onClick"]["method"] = "OnUIPres";
                       return "";
                   },
                   {"'Canvas/Press'", "Button", "\"OnUIPres\""}},
        BrokenCase{"ObjectWithoutName",
                   [](json& s) {
                       // An object without a name cannot be named in the error, so its parent
                       // 'All' has to show where it is.
                       s[0]["children"].push_back({{"nam", "Oops"}});
                       return "";
                   },
                   {"scene Page1Scene", "'All'", "\"name\""}},
        BrokenCase{"MalformedJson", [](json&) { return std::string("{\"objects\": [{\"name\": \"All\",]}"); },
                   {"Page1Scene.json", "not valid JSON"}},
        BrokenCase{"NoObjectsList", [](json&) { return std::string("{\"object\": []}"); },
                   {"Page1Scene.json", "\"objects\""}},
        BrokenCase{"NotAnObject", [](json&) { return std::string("[1, 2]"); }, {"Page1Scene.json", "JSON object"}},
        BrokenCase{"MissingFile", [](json&) { return std::string("none"); },
                   {"scenes", "Page1Scene.json", "missing"}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
