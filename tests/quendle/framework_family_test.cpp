// The family's singletons, start-up and routine runner, sound cues and switches, the button
// sound subscriber, the object pool and the arrow tutorial's timing.

#include <gtest/gtest.h>

#include "core/sound/sounds_manager.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/level_steps.h"
#include "quendle/framework/object_pool.h"
#include "quendle/framework/singletons.h"
#include "shell/core/settings_manager.h"
#include "tests/shell/support/startup_scene.h"
#include "test_kind.h"

namespace {

using GameScripts::AudioBtnSubscriber;
using GameScripts::AudioManager;
using GameScripts::Coroutiner;
using GameScripts::ObjectPooler;
using engine::testing::TestHost;

// Checks the services the family shares across its games by loading scenes repeatedly and seeing
// what survives, what is replaced and what stops. Each test makes its own TestHost and registers
// the scenes or templates it needs. Objects expected to outlive a load are held through a Ref,
// which would turn false if they were destroyed. Sounds are not heard but counted, by a listener
// on the tap event that must be attached after the shared channels are set.
struct Probe : GameScripts::LocalSingleton<Probe> {};

TEST(FamilySingletons, OnePersistentInstancePerTypeAndOneLocalPerScene) {
    TestHost host;
    engine::SceneManager::Register("FamilyA", [](engine::Scene&) {
        engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
        engine::GameObject::Create("Probe")->AddComponent<Probe>();
    });
    host.LoadScene("FamilyA");
    engine::Ref<AudioManager> first = AudioManager::Instance();
    Probe* local = Probe::Instance();
    ASSERT_TRUE(first);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(first->gameObject()->scene(), engine::SceneManager::PersistentScene());
    // The scene builds a second AudioManager on this load. The newcomer has to give way to the
    // first, and the steps after it let its removal finish before objects are counted.
    host.LoadScene("FamilyA");
    host.Step(2);
    ASSERT_TRUE(first) << "the family's audio manager outlives the load";
    EXPECT_EQ(AudioManager::Instance(), first.get());
    int audioObjects = 0;
    // The engine's list can hold empty entries, so each is tested before use.
    for (const auto& o : engine::Engine::Current().objects())
        if (o && o->GetComponent<AudioManager>()) ++audioObjects;
    EXPECT_EQ(audioObjects, 1);
    // The reloaded scene's probe took over from the destroyed one.
    ASSERT_NE(Probe::Instance(), nullptr);
    // The new probe is not compared with local, which points at a destroyed object whose address
    // may have been used again. Its scene is checked instead: a local singleton must stay out of
    // the persistent one.
    EXPECT_NE(Probe::Instance()->gameObject()->scene(), engine::SceneManager::PersistentScene());
}

TEST(FamilySingletons, TheStartUpRunsOnceAndSecondScenesFindItReady) {
    TestHost host;
    quendle_test::RegisterTestKind();
    GameScripts::LevelRotationManager::Reset();
    engine::SceneManager::Register("FamilyStart", [](engine::Scene&) {
        auto* m = engine::GameObject::Create("StartupManager")->AddComponent<Managers::StartupManager>();
        // The managers are given as template names and are made by the start-up itself, so the
        // scene holds nothing but the StartupManager.
        m->_managers = {engine::Template{"QuendleCoroutiner"}, engine::Template{"QuendleAudioManager"}};
    });
    host.LoadScene("FamilyStart");
    // The start-up runs over several frames, so it is waited for, with 10 s as the limit.
    ASSERT_TRUE(host.StepUntil([] { return Managers::StartupManager::InstanceCreatedAndInitialized(); }, 10));
    engine::Ref<Managers::StartupManager> manager = Managers::StartupManager::Instance();
    host.LoadScene("FamilyStart");
    host.Step(2);
    ASSERT_TRUE(manager) << "the first start-up manager outlives the load";
    EXPECT_EQ(Managers::StartupManager::Instance(), manager.get());
    EXPECT_TRUE(Managers::StartupManager::InstanceCreatedAndInitialized());
    // The scene was loaded twice but the line was logged once, so the second manager did not run
    // the start-up again.
    EXPECT_EQ(host.LogCount("_levelRotationSo == null"), 1u);
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_NE(AudioManager::Instance()->_tapSoundEvent, nullptr);
}

// Counts once per frame and never ends by itself, so a counter that stands still means the routine
// was stopped from outside. The counter must live as long as the routine runs.
engine::Routine Forever(int* ticks) {
    while (true) {
        ++*ticks;
        co_await engine::NextFrame{};
    }
}

TEST(FamilyRoutines, RoutinesOfAPlainObjectStopWithTheirOwner) {
    TestHost host;
    auto* runner = engine::GameObject::Create("Coroutiner")->AddComponent<Coroutiner>();
    engine::SceneManager::Register("Owner", [](engine::Scene&) { engine::GameObject::Create("Arrow"); });
    host.LoadScene("Owner");
    int owned = 0, free = 0;
    // The second argument names the owner whose end also ends the routine. The one started without
    // an owner lasts as long as the runner.
    engine::RoutineHandle a = runner->StartCor(Forever(&owned), engine::GameObject::Find("Arrow"));
    engine::RoutineHandle b = runner->StartCor(Forever(&free));
    host.Step(3);
    EXPECT_TRUE(a.IsRunning());
    // The owner's scene goes; the runner does not.
    host.LoadScene("Owner");
    host.Step(2);
    // The count is taken after two steps, when the owner is gone, and must not move during the
    // next three.
    const int ownedAfter = owned;
    host.Step(3);
    EXPECT_EQ(owned, ownedAfter);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    // The running handle stands between two empty ones, so the call has to get past an empty
    // handle and still stop what follows it.
    runner->StopCoroutines({engine::RoutineHandle{}, b, engine::RoutineHandle{}});
    EXPECT_FALSE(b.IsRunning());
}

TEST(FamilyTutorial, TheArrowGlidesThroughItsPointsAndStartsOverUntilEnded) {
    TestHost host;
    engine::GameObject::Create("Coroutiner")->AddComponent<Coroutiner>();
    engine::GameObject* arrow = engine::GameObject::Create("Arrow");
    auto tutorial = std::make_shared<GameScripts::TutorialBase>(
        arrow, std::vector<engine::Vector3>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 1.0f);
    int ended = 0;
    // One sum records both how often the end came and with what value: 1 is a single true, 2 would
    // be two of them, and 100 a single false.
    tutorial->SubscribeDidEnd([&](bool value) { ended += value ? 1 : 100; });
    tutorial->StartTutorial();
    auto at = [&] { return arrow->transform()->position(); };
    host.StepSeconds(2.05f);
    EXPECT_NEAR((at() - engine::Vector3{2, 0, 0}).Magnitude(), 0, 1e-3f);
    // The clock now stands at 2.05 + 1.93 = 3.98 s, when the arrow is only just reaching its last
    // point, so the tolerance is 0.02 here against 0.001 for a resting arrow.
    host.StepSeconds(1.93f);
    EXPECT_NEAR((at() - engine::Vector3{2, 2, 0}).Magnitude(), 0, 2e-2f);
    // At 4.58 s the arrow is back at its first point, waiting to set off again.
    host.StepSeconds(0.6f);
    EXPECT_NEAR((at() - engine::Vector3{0, 0, 0}).Magnitude(), 0, 1e-3f);
    // The next run leaves at 5 s + 1 s.
    host.StepSeconds(1.6f);
    // At 6.18 s the second run has been moving for about 0.18 s, which is enough to see it but
    // well short of the second point.
    EXPECT_GT(at().x, 0.1f);
    tutorial->EndTutorial();
    // The second call must not tell the subscribers again; the sum of 1 below depends on it.
    tutorial->EndTutorial();
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(ended, 1);
    const engine::Vector3 stopped = at();
    host.StepSeconds(3);
    EXPECT_EQ(at(), stopped);

    // One point: nothing moves, the end still comes.
    engine::GameObject* still = engine::GameObject::Create("Still");
    GameScripts::TutorialBase single(still, {{1, 1, 0}}, 1.0f);
    single.StartTutorial();
    host.StepSeconds(2);
    EXPECT_EQ(still->transform()->position(), (engine::Vector3{1, 1, 0}));
}

TEST(FamilySounds, CuesFireTheirChannelsAndEmptyOnesAreSilent) {
    TestHost host;
    auto* audio = engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
    // No channels are set yet, so this cue has nothing to fire and must pass without an error.
    audio->PlayTickSound(0.5f);
    audio->UseSharedChannels();
    int taps = 0;
    auto* listener = audio->gameObject()->AddComponent<Kestrova::Runtime::Managers::Events::BoolGameEventListener>();
    listener->SetEvent(audio->_tapSoundEvent);
    listener->response.AddListener([&](bool) { ++taps; });
    // The static call and the instance call go to the same channel, so together they make two
    // taps.
    AudioManager::TapSound();
    audio->PlayTapSound();
    EXPECT_EQ(taps, 2);
    // Leaving out the first letter matches both Error and error.
    EXPECT_FALSE(host.LogContains("rror"));
}

TEST(FamilySounds, TheFamilysSwitchesAreNeverImportedAsThePlayersSettings) {
    // The preferences are kept in a file, so that they are still there after the restart below.
    TestHost host{{.file_prefs = true}};
    using UtilityScripts::SettingsManager;
    EXPECT_FALSE(SettingsManager::AudioIsTurnedOn());
    EXPECT_FALSE(SettingsManager::AudioIsSet());
    // Storing the music switch alone is enough to count as set, even though the value stored is
    // off.
    SettingsManager::SetMusicPlayback(false);
    EXPECT_TRUE(SettingsManager::AudioIsSet());
    SettingsManager::SetAudioPlayback(false);
    // Called twice to show that the value is a mark and not a counter: it stays at 1.
    SettingsManager::SetLikeGame();
    SettingsManager::SetLikeGame();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Like"), 1);
    engine::PlayerPrefs::Save();
    // The shell's next start, with the older app's import, keeps the player's switches on.
    host.Restart();
    // The restart leaves no objects behind, so the shell's managers are built anew and read what
    // was saved.
    engine::GameObject::Create("Sounds")->AddComponent<Rezuvoro::Managers::Sounds::SoundsManager>();
    auto* settings = engine::GameObject::Create("Settings")->AddComponent<Shell::SettingsManager>();
    settings->configData = shell_test::MakeAppConfig({});
    settings->StartRoutine(settings->Initialize());
    ASSERT_TRUE(host.StepUntil([settings] { return settings->IsInitialized(); }, 5));
    // The family stored both of its switches as off. The shell still reports both as on, so it has
    // not taken the family's values for its own.
    EXPECT_TRUE(settings->SoundsEnabled());
    EXPECT_TRUE(settings->MusicEnabled());
    // The family's own switch is still off, so it was kept and not overwritten by the shell's
    // start.
    EXPECT_FALSE(SettingsManager::AudioIsTurnedOn());
}

engine::Button* MakeButton(const char* name) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
    go->AddComponent<engine::Image>();
    return go->AddComponent<engine::Button>();
}

TEST(FamilySounds, EveryButtonCarriesOneTapListenerWhateverTheSubscribers) {
    TestHost host;
    auto* audio = engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
    audio->UseSharedChannels();
    int taps = 0;
    auto* listener = audio->gameObject()->AddComponent<Kestrova::Runtime::Managers::Events::BoolGameEventListener>();
    listener->SetEvent(audio->_tapSoundEvent);
    listener->response.AddListener([&](bool) { ++taps; });
    engine::SceneManager::Register("Buttons", [](engine::Scene&) {
        MakeButton("One");
        // An inactive button has to be bound as well, since it may be shown later without another
        // scene load. This is why two bound buttons are expected below.
        MakeButton("Two")->gameObject()->SetActive(false);
    });
    // Two subscribers made in one frame: exactly one stays.
    engine::SceneManager::Register("Subscribers", [](engine::Scene&) {
        engine::GameObject::Create("SubA")->AddComponent<AudioBtnSubscriber>();
        engine::GameObject::Create("SubB")->AddComponent<AudioBtnSubscriber>();
    });
    host.LoadScene("Subscribers");
    host.Step(2);
    int live = 0;
    // An object marked for destruction can still be in the list, so it is left out of the count.
    for (const auto& o : engine::Engine::Current().objects())
        if (o && o->GetComponent<AudioBtnSubscriber>() && !o->destroying()) ++live;
    EXPECT_EQ(live, 1);
    // Each load replaces both buttons. The count must stay at 2 and not climb to 6, so buttons of
    // scenes that have gone are dropped from it.
    for (int i = 0; i < 3; ++i) host.LoadScene("Buttons");
    EXPECT_EQ(AudioBtnSubscriber::BoundButtonCount(), 2);
    engine::GameObject::Find("One")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(engine::GameObject::Find("One")->GetComponent<engine::Button>()->onClick.listenerCount(), 1u);
    // Once the subscriber is gone no scene load reaches it.
    engine::DestroyImmediate(AudioBtnSubscriber::Instance()->gameObject());
    // A scene callback left registered would reach the destroyed subscriber on this load.
    host.LoadScene("Buttons");
    EXPECT_EQ(AudioBtnSubscriber::Instance(), nullptr);
}

TEST(FamilyPool, CopiesComeOutOldestFirstAndTheQueueGrowsByBatches) {
    TestHost host;
    engine::Templates::Register("PoolThing", [](engine::Transform* parent) {
        return engine::GameObject::Create("PoolThing", parent);
    });
    // Never added to the template, so asking the pool for this type has to give null.
    struct Spawned : engine::Component {};
    ObjectPooler two(engine::Template{"PoolThing"}, 2);
    EXPECT_EQ(two.createdCount(), 2);
    engine::Transform* a = two.SpawnFromPool<engine::Transform>();
    two.SpawnFromPool<engine::Transform>();
    // The first two spawns empty the queue of two, so the third makes another batch of two, which
    // brings the total to 4.
    engine::Transform* c = two.SpawnFromPool<engine::Transform>();
    EXPECT_EQ(two.createdCount(), 4);
    EXPECT_NE(c, a);
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_EQ(two.SpawnFromPool<Spawned>(), nullptr);

    ObjectPooler one(engine::Template{"PoolThing"}, 1);
    engine::GameObject* first = one.SpawnFromPool<engine::Transform>()->gameObject();
    one.ReturnToPool(first);
    // The second return of the same object must be ignored. Queued twice, it would later be handed
    // to two users at once.
    one.ReturnToPool(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(one.waitingCount(), 1);
    EXPECT_EQ(one.SpawnFromPool<engine::Transform>()->gameObject(), first);
    // The returned copy was used again, so no new batch was needed.
    EXPECT_EQ(one.createdCount(), 1);

    ObjectPooler five(engine::Template{"PoolThing"}, 5);
    engine::GameObject* out1 = five.SpawnFromPool<engine::Transform>()->gameObject();
    engine::GameObject* out2 = five.SpawnFromPool<engine::Transform>()->gameObject();
    // Acts only on copies waiting in the queue: the two handed out stay active, and 5 - 2 = 3 are
    // still waiting.
    five.DisableAll();
    EXPECT_TRUE(out1->activeSelf() && out2->activeSelf());
    EXPECT_EQ(five.waitingCount(), 3);
}

}  // namespace
