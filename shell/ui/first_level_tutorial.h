#pragma once
// The speech bubbles over the game screen's toolbar on the very first level: one bubble at a
// time in a cycle, stopped by the first press, shown on every visit until a level is complete
// ("firstLevelTutorialIsCompletedKey"). The like-button bubble shows once per install
// ("likeBtnTutorialKey") and can swap its text for a thank-you.
//
//   tutorial->TryRun();          // when the game screen starts
//   tutorial->DontRunMore();     // at level completion

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

namespace Shell {

class TutorialBubbleVC : public engine::Component {
public:
    // Set by the template builder.
    std::vector<engine::SpritePtr> _bubbleSprites;
    engine::Ref<engine::Image> _img;
    engine::Ref<engine::Text> _messageLabel;

    // The sprite index is clamped into the list; an empty list leaves the picture.
    void Setup(int spriteId, const std::string& message, engine::Vector2 anchoredPosition, engine::Vector2 size);
    void SetTextProperties(engine::Vector2 anchoredPosition, engine::Vector2 size);
    void SetTextAnchoredPosition(engine::Vector2 anchoredPosition);
    void ChangeText(const std::string& message);
    engine::GameObject* MessageGo() const { return _messageLabel ? _messageLabel->gameObject() : nullptr; }
};

class FirstLevelTutorialControler : public engine::Component {
public:
    static constexpr const char* k_firstLevelTutorialIsCompletedKey = "firstLevelTutorialIsCompletedKey";
    static constexpr const char* k_likeBtnTutorialKey = "likeBtnTutorialKey";

    struct BubbleProperties {
        engine::Ref<engine::Transform> parent;
        int spriteId = 0;
        std::string messageLocalizationKey;
        engine::Vector2 anchoredPosition;
        engine::Vector2 size{400, 160};
        engine::Vector2 textAnchoredPosition;
        engine::Vector2 textSize{360, 120};
    };

    // Set by the scene builder.
    std::vector<BubbleProperties> _bubblesProperties;
    engine::Template _bubblePrefab;
    float _delayBetweenShowBubbles = 1;
    float _delayBetweenBubbles = 2;
    float _bubbleChangeTextAnimationDuration = 0.2f;
    engine::Vector2 _thanksTextAnchoredPoition;
    BubbleProperties _likeBtnTutorialBubblesProperties;

    static bool FirstLevelTutorialIsCompleted();
    // Both flags back to false, not written to disk.
    static void ResetSavedProgress();

    // Starts the cycle when no level is complete yet and the flag is unset.
    void TryRun();
    // Sets the flag and writes it to disk.
    void DontRunMore();
    void TryRunLikeBtnTutorial();
    void TryChangeLikeBtnTutorialBubbleText(const std::string& localizationKey);

    bool IsRunning() const { return _isRunning; }
    const std::vector<engine::Ref<TutorialBubbleVC>>& Bubbles() const { return _bubbles; }
    TutorialBubbleVC* LikeBtnTutorialBubble() const { return _likeBtnTutorialBubble.get(); }

    void Update() override;

private:
    TutorialBubbleVC* MakeBubble(const BubbleProperties& properties);
    engine::Routine ShowBubbles();
    engine::Routine ChangeBubbleTextAnimation(engine::Ref<TutorialBubbleVC> bubble, std::string newText);
    void TryStopTopToolbarBtnsTutorial();

    bool _isRunning = false;
    bool _likeBtnTutorialIsRunning = false;
    std::vector<engine::Ref<TutorialBubbleVC>> _bubbles;
    engine::Ref<TutorialBubbleVC> _likeBtnTutorialBubble;
};

}  // namespace Shell
