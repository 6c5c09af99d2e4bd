/*
 * Checks that a stored vibration switch survives a restart while the initialised controller does
 * not. The controller is driven through static calls, so each test first builds its own TestHost
 * and uses Restart to begin a new run.
 */
#include <gtest/gtest.h>

#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "shell/core/vibration.h"

using namespace Shell;
using engine::testing::TestHost;

TEST(VibrationControllerTest, SwitchIsOnByDefaultAndStoredOnlyWhenAskedAndChanged) {
    TestHost host({.file_prefs = true});
    EXPECT_TRUE(VibrationController::VibrationIsEnabled());

    // Neither call leaves a key: the first does not ask to store, and the second asks but ends at
    // the default, on.
    VibrationController::SetEnable(false, false);
    VibrationController::SetEnable(true, true);
    EXPECT_TRUE(VibrationController::VibrationIsEnabled());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(VibrationController::k_vibrationIsEnabled));

    VibrationController::SetEnable(false, true);
    host.Restart();  // flushed: the file store reads it back
    EXPECT_FALSE(VibrationController::VibrationIsEnabled());
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("vibrationIsEnabled", -1), 0);
}

TEST(VibrationControllerTest, ShortVibrationNeedsInitializeAndTheSwitchOn) {
    TestHost host;
    VibrationController::PlayShortVibration();
    EXPECT_FALSE(VibrationController::IsInitialized());

    VibrationController::Initialize();
    ASSERT_TRUE(VibrationController::IsInitialized());
    engine::GameObject* object = engine::GameObject::Find("vibrationController");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<VibrationController>(), nullptr);
    EXPECT_NE(object->GetComponent<DummyVibration>(), nullptr);
    VibrationController::PlayShortVibration();

    VibrationController::SetEnable(false, true);
    VibrationController::PlayShortVibration();
    // Of three plays, only the second logs: the first precedes Initialize and the third follows
    // switching off.
    EXPECT_EQ(host.LogCount("DummyVibration : VibrateShort"), 1u);

    // A new run has no vibrator until Initialize runs again.
    host.Restart();
    EXPECT_FALSE(VibrationController::IsInitialized());
    EXPECT_EQ(VibrationController::Vibrator(), nullptr);
}
