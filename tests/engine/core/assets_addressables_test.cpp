/*
 * Runs the address-based asset loader against a small catalogue, one frame at a time. A load or
 * instantiate call returns a handle that stays pending until host_.Step() finishes the request; by
 * then its callbacks have run and the count for its address has changed. The tests therefore check
 * state before the step, after it, and again once the handle is released. Counts are kept per
 * address and start at zero in each test, so every expected number comes from the requests and
 * releases written in that test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/engine/core/assets_fixture.h"

namespace assets_test {
namespace {

using engine::Addressables;
using engine::AssetHandle;
using engine::TextAsset;

// Base for the tests below: three text files, a catalogue over them and one template. The
// constructor runs after AssetsTest has set up an empty root, so Write already has a place to put
// the files.
class AddressablesTest : public AssetsTest {
  protected:
    AddressablesTest() {
        Write("Res/locData/ru_strings.json", "ru");
        Write("Res/locData/en_strings.json", "en");
        Write("Res/ui/title.txt", "title");
        // The entries differ on purpose. The second has capitalised keys and no path, so its
        // address doubles as the path and finds title.txt. "en" leaves out the extension, "crate"
        // names a template instead of a file, and "broken" points at nothing. "ru-again" reaches
        // the same file as "ru" under a second address.
        Write("addressables.json", R"({"entries": [
            {"address": "ru", "path": "Res/locData/ru_strings.json", "labels": ["loc"]},
            {"Address": "Res/ui/title", "Labels": ["ui"]},
            {"address": "en", "path": "Res/locData/en_strings", "labels": ["loc", "ui"]},
            {"address": "crate", "template": "AssetsTestCrate"},
            {"address": "broken", "path": "Res/none", "labels": ["partly"]},
            {"address": "ru-again", "path": "Res/locData/ru_strings", "labels": ["partly"]}
        ]})");
        // The base constructor installed an empty catalogue, so the file written above has to be
        // read in explicitly before any address in it resolves.
        Addressables::ReloadCatalogue();
        // The name must match the "template" value of the "crate" entry. The object is called
        // "Crate", which is what the tests pass to Find.
        engine::Templates::Register("AssetsTestCrate", [](engine::Transform* parent) {
            return engine::GameObject::Create("Crate", parent);
        });
    }
};

// Starts a load from Start, which runs before the frame's queue is drained.
struct EarlyLoader : engine::Component {
    AssetHandle<TextAsset> handle;
    // Starts as true so that the test also fails if LateUpdate never sees a valid handle.
    bool done_in_same_frame = true;
    void Start() override { handle = Addressables::LoadAssetAsync<TextAsset>("ru"); }
    void LateUpdate() override {
        // Latches on the first false: without the second condition, the next frame, where the load
        // is done, would set it back to true.
        if (handle.valid() && done_in_same_frame) done_in_same_frame = handle.isDone();
    }
};

TEST_F(AddressablesTest, LoadCompletesOnALaterFrameNeverInsideTheCall) {
    int calls = 0;
    auto handle = Addressables::LoadAssetAsync<TextAsset>("ru");
    handle.OnCompleted([&](AssetHandle<TextAsset>& h) {
        ++calls;
        EXPECT_TRUE(h.succeeded());
    });
    // The call itself takes no reference. The count goes from 0 to 1 when the load completes, not
    // when it is requested.
    EXPECT_FALSE(handle.isDone());
    EXPECT_EQ(handle.result(), nullptr);
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 0);

    host_.Step();
    EXPECT_TRUE(handle.isDone());
    EXPECT_TRUE(handle.operation()->isDone());
    EXPECT_EQ(calls, 1);
    ASSERT_NE(handle.result(), nullptr);
    EXPECT_EQ(handle.result()->text, "ru");
    EXPECT_EQ(handle.result()->name, "ru_strings");
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 1);
    bool late = false;
    // A callback added to a finished handle runs inside OnCompleted, as no step comes between this
    // line and the check.
    handle.OnCompleted([&](AssetHandle<TextAsset>&) { late = true; });
    EXPECT_TRUE(late);

    // The first step runs Start, which issues the load, and must leave it pending even though the
    // queue is drained later in that frame. The second step completes it.
    auto* early = engine::GameObject::Create("early")->AddComponent<EarlyLoader>();
    host_.Step();
    ASSERT_TRUE(early->handle.valid());
    EXPECT_FALSE(early->done_in_same_frame);
    host_.Step();
    EXPECT_TRUE(early->handle.succeeded());
    // The first handle still holds the asset, so the second load shares that object and raises the
    // count to 2.
    EXPECT_EQ(early->handle.result(), handle.result());
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 2);
}

TEST_F(AddressablesTest, RoutineAwaitsTheOperation) {
    std::string text;
    // The output pointer is a parameter and not a capture, because parameters are copied into the
    // coroutine frame while captures live in the lambda object, which is gone once this statement
    // ends.
    engine::Routines::Start([](std::string* out) -> engine::Routine {
        auto h = Addressables::LoadAssetAsync<TextAsset>("Res/ui/title");
        co_await h.operation();
        *out = h.succeeded() ? h.result()->text : "failed";
    }(&text));
    // A failed load sets "failed" and also ends the wait, so it shows up as a wrong text below
    // instead of as a timeout.
    EXPECT_TRUE(host_.StepUntil([&] { return !text.empty(); }, 5));
    EXPECT_EQ(text, "title");
}

TEST_F(AddressablesTest, AddressesOutsideTheCatalogueAreResourcePaths) {
    struct Case {
        const char* address;
        const char* text;  // null: fails
        const char* log;
    };
    // An address missing from the catalogue is tried as a resource path, with or without its
    // extension. That is why the escaping path is refused by Resources, in its own words, while a
    // path with no file gets the Addressables message.
    const Case cases[] = {
        {"Res/locData/en_strings.json", "en", nullptr},
        {"Res/locData/en_strings", "en", nullptr},
        {"en", "en", nullptr},
        {"nope", nullptr, "Addressables : no asset at 'nope'"},
        {"../outside/x", nullptr, "Resources : refused path '../outside/x'"},
        {"crate", nullptr, "Addressables : no asset at 'crate'"},  // a template, not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Each case must find its own message, not one left by the case before.
        host_.ClearLog();
        auto h = Addressables::LoadAssetAsync<TextAsset>(c.address);
        host_.Step();
        ASSERT_TRUE(h.isDone());
        EXPECT_EQ(h.succeeded(), c.text != nullptr);
        if (c.text) {
            ASSERT_NE(h.result(), nullptr);
            EXPECT_EQ(h.result()->text, c.text);
        } else {
            EXPECT_EQ(h.result(), nullptr);
            // A failed load leaves no reference behind, so there is nothing to release.
            EXPECT_EQ(Addressables::ReferenceCount(c.address), 0);
            EXPECT_TRUE(host_.LogContains(c.log)) << ::testing::PrintToString(host_.LogLines());
        }
    }
}

TEST_F(AddressablesTest, LabelLoadCallsBackPerAssetThenCompletesWithTheList) {
    // Addresses come back in catalogue order. "en" carries both labels and so appears in both
    // lists.
    EXPECT_EQ(Addressables::GetLocations("loc"), (std::vector<std::string>{"ru", "en"}));
    EXPECT_EQ(Addressables::GetLocations("ui"), (std::vector<std::string>{"Res/ui/title", "en"}));

    std::vector<std::string> seen;
    bool complete_after_each = false;
    auto h = Addressables::LoadAssetsAsync<TextAsset>(
        "loc", [&](std::shared_ptr<TextAsset> t) { seen.push_back(t->text); });
    // Records whether both per-asset callbacks had already run when the whole request completed.
    h.OnCompleted([&](auto& done) { complete_after_each = done.succeeded() && seen.size() == 2; });
    EXPECT_TRUE(seen.empty());
    host_.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"ru", "en"}));
    EXPECT_TRUE(complete_after_each);
    ASSERT_EQ(h.result().size(), 2u);
    EXPECT_EQ(h.result()[1]->text, "en");
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 1);
    EXPECT_EQ(Addressables::ReferenceCount("en"), 1);
    // One release of the list handle gives back one reference for each asset in it and empties its
    // result.
    Addressables::Release(h);
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 0);
    EXPECT_EQ(Addressables::ReferenceCount("en"), 0);
    EXPECT_TRUE(h.result().empty());

    // A label with a missing entry fails as a whole and keeps nothing.
    seen.clear();
    // "ru-again" could be loaded by itself, but "broken" cannot. No per-asset callback may run for
    // the good entry, and its count must end at 0.
    auto partly = Addressables::LoadAssetsAsync<TextAsset>(
        "partly", [&](std::shared_ptr<TextAsset> t) { seen.push_back(t->text); });
    // A label that no entry carries is a failure, not a success with an empty list. The callback
    // may be left empty.
    auto none = Addressables::LoadAssetsAsync<TextAsset>("nolabel", {});
    host_.Step();
    EXPECT_TRUE(partly.isDone() && none.isDone());
    EXPECT_FALSE(partly.succeeded() || none.succeeded());
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Addressables::ReferenceCount("ru-again"), 0);
    EXPECT_TRUE(host_.LogContains("Addressables : no asset at 'broken'"));
    EXPECT_TRUE(host_.LogContains("Addressables : no asset at 'nolabel'"));
}

TEST_F(AddressablesTest, EveryLoadHoldsOneReferenceUntilReleased) {
    auto a = Addressables::LoadAssetAsync<TextAsset>("ru");
    auto b = Addressables::LoadAssetAsync<TextAsset>("ru");
    host_.Step();
    ASSERT_TRUE(a.succeeded() && b.succeeded());
    EXPECT_EQ(a.result(), b.result());
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 2);

    auto kept = b.result();
    // Marks the shared object so that the last load can tell reuse from a fresh read: "changed"
    // would mean the old object came back, "ru" means the file was read.
    kept->text = "changed";
    Addressables::Release(a);
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 1);
    EXPECT_EQ(a.result(), nullptr);
    // The second release through the same handle is logged and ignored. Were it counted, it would
    // take away the reference held by b and drop the count to 0.
    Addressables::Release(a);
    EXPECT_TRUE(host_.LogContains("Addressables : 'ru' was already released"));
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 1);
    Addressables::Release(AssetHandle<TextAsset>{});
    EXPECT_TRUE(host_.LogContains("Addressables : released an empty handle"));

    Addressables::Release(b);
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 0);
    // The entry was dropped: the next load reads the file again.
    auto c = Addressables::LoadAssetAsync<TextAsset>("ru");
    host_.Step();
    ASSERT_TRUE(c.succeeded());
    EXPECT_EQ(c.result()->text, "ru");
}

TEST_F(AddressablesTest, ReleaseBeforeCompletionFailsTheRequestAndKeepsNothing) {
    auto single = Addressables::LoadAssetAsync<TextAsset>("ru");
    auto list =
        Addressables::LoadAssetsAsync<TextAsset>("loc", [](std::shared_ptr<TextAsset>) { FAIL(); });
    auto instance = Addressables::InstantiateAsync("crate");
    int failed = 0;
    // Each callback adds 1 only if its handle failed and holds no result, so a total of 3 means
    // all three kinds of request ended that way.
    single.OnCompleted([&](auto& h) { failed += !h.succeeded() && h.result() == nullptr; });
    list.OnCompleted([&](auto& h) { failed += !h.succeeded() && h.result().empty(); });
    instance.OnCompleted([&](auto& h) { failed += !h.succeeded() && !h.result(); });
    Addressables::Release(single);
    Addressables::Release(list);
    Addressables::Release(instance);
    // Releasing a pending request does not run its callbacks on the spot; they still arrive during
    // the next step.
    EXPECT_EQ(failed, 0);

    host_.Step();
    EXPECT_EQ(failed, 3);
    EXPECT_TRUE(single.isDone() && list.isDone() && instance.isDone());
    EXPECT_EQ(Addressables::ReferenceCount("ru"), 0);
    EXPECT_EQ(Addressables::ReferenceCount("en"), 0);
    EXPECT_EQ(Addressables::ReferenceCount("crate"), 0);
    EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr);
}

TEST_F(AddressablesTest, InstancesHoldAReferenceUntilReleasedOrDestroyed) {
    auto* parent = engine::GameObject::Create("Shelf");
    auto first = Addressables::InstantiateAsync("crate", parent->transform());
    auto second = Addressables::InstantiateAsync("crate");
    EXPECT_EQ(engine::GameObject::Find("Crate"), nullptr);
    host_.Step();
    ASSERT_TRUE(first.succeeded() && second.succeeded());
    // Ref tests false once its object is destroyed, which lets the checks below look at an
    // instance after its release.
    engine::Ref<engine::GameObject> a = first.result(), b = second.result();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_EQ(Addressables::ReferenceCount("crate"), 2);

    // The count drops within the call, from 2 to 1, while the object is checked for being gone
    // after the next step.
    EXPECT_TRUE(Addressables::ReleaseInstance(a.get()));
    EXPECT_EQ(Addressables::ReferenceCount("crate"), 1);
    host_.Step();
    EXPECT_FALSE(a);
    // The shelf came from GameObject::Create, so it has no reference to give back: the call
    // returns false and logs.
    EXPECT_FALSE(Addressables::ReleaseInstance(parent));
    EXPECT_TRUE(host_.LogContains("Addressables : 'Shelf' was not made by InstantiateAsync"));

    // Destroyed by other means, the instance gives its reference back.
    engine::DestroyImmediate(b.get());
    EXPECT_EQ(Addressables::ReferenceCount("crate"), 0);

    // Releasing the handle releases its instance; a parent gone by completion fails the request.
    auto third = Addressables::InstantiateAsync("crate");
    auto* doomed = engine::GameObject::Create("Doomed");
    auto orphan = Addressables::InstantiateAsync("crate", doomed->transform());
    // The parent is alive when the request is made and gone when it completes, so the failure has
    // to be found at completion.
    engine::DestroyImmediate(doomed);
    host_.Step();
    ASSERT_TRUE(third.succeeded());
    EXPECT_FALSE(orphan.succeeded());
    EXPECT_TRUE(host_.LogContains("Addressables : the parent for 'crate' was destroyed"));
    engine::Ref<engine::GameObject> c = third.result();
    Addressables::Release(third);
    // Only the third request took a reference, since the orphan failed, so this one release brings
    // the count to 0.
    EXPECT_EQ(Addressables::ReferenceCount("crate"), 0);
    host_.Step();
    EXPECT_FALSE(c);

    auto missing = Addressables::InstantiateAsync("ru");  // no template field
    host_.Step();
    EXPECT_FALSE(missing.succeeded());
    EXPECT_TRUE(host_.LogContains("Addressables : no asset at 'ru'"));
}

}  // namespace
}  // namespace assets_test
