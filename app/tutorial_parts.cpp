/*
 * Builds the hand cursor, the message bubble and the two runners that show them, and decides when
 * the like-button bubble may appear. The cursor and bubble are registered as builder functions
 * under template names; the runners hold just those names, so registration has to come before a
 * runner asks for either. LikeBubbleTrigger works on a bubble runner from outside: it waits for
 * the level, checks that the moment still suits, fits the bubble to the room on screen and hands
 * over to the runner.
 */
#include "app/tutorial_parts.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "app/ui_parts.h"
#include "shell/screens/game_sc.h"
#include "shell/ui/first_level_tutorial.h"
#include "shell/ui/logic_game_tutorial.h"

namespace app {

using namespace engine;

namespace {

// The hand with its pivot on the fingertip, so a tap lands where the finger points.
SpritePtr HandSprite() {
    SpritePtr whole = LoadSprite("UI/hand");
    if (!whole) return nullptr;
    // The pivot is a fraction counted from the bottom left. On a 128 by 160 picture the fingertip
    // is 52 pixels from the left and 6 from the top, so y is 1 - 6/160 = 0.9625; a redrawn hand
    // needs new numbers.
    return Sprite::Create(whole->texture, whole->rect, {52.0f / 128, 1 - 6.0f / 160}, 100);
}

}  // namespace

void RegisterTutorialParts() {
    Templates::Register(kHandCursorTemplate, [](Transform* parent) {
        GameObject* go = GameObject::Create("HandCursor", parent);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->SetSprite(HandSprite());
        renderer->SetSortingOrder(1000);
        return go;
    });
    Templates::Register(kTutorialBubbleTemplate, [](Transform* parent) {
        RectTransform* rt = ui::Area("TutorialBubble", parent, {0.5f, 0.5f}, {0.5f, 0.5f});
        auto* bubble = rt->gameObject()->AddComponent<Shell::TutorialBubbleVC>();
        // The place in this list is the sprite id, so the order has to agree with the kBubbleTail
        // constants: 3 is up_right, 4 right, 5 left. A picture that fails to load still takes its
        // place, which keeps the later ids right.
        for (const char* picture : {"UI/bubble_up", "UI/bubble_down", "UI/bubble_up_left", "UI/bubble_up_right",
                                    "UI/bubble_right", "UI/bubble_left"})
            bubble->_bubbleSprites.push_back(LoadSprite(picture));
        bubble->_img = rt->gameObject()->AddComponent<Image>();
        bubble->_img->SetRaycastTarget(false);
        // A warm tint that stands out from the white toolbar and plates.
        bubble->_img->SetColor({1, 0.9f, 0.62f, 1});
        Text* label = ui::Label(rt, "Message", "", 36, {0.5f, 0.5f}, {0.5f, 0.5f});
        label->rectTransform()->SetSizeDelta({360, 110});
        // Smaller for a long text in a low bubble.
        label->SetBestFit(true);
        label->SetBestFitMinSize(22);
        label->SetBestFitMaxSize(36);
        bubble->_messageLabel = label;
        return rt->gameObject();
    });
}

Shell::FirstLevelTutorialControler* AddFirstLevelTutorial(Transform* parent) {
    GameObject* go = GameObject::Create("FirstLevelTutorialControler", parent);
    auto* tutorial = go->AddComponent<Shell::FirstLevelTutorialControler>();
    tutorial->_bubblePrefab = Template{kTutorialBubbleTemplate};
    tutorial->_delayBetweenShowBubbles = 1;
    tutorial->_delayBetweenBubbles = 2.5f;
    tutorial->_bubbleChangeTextAnimationDuration = 0.2f;
    return tutorial;
}

Shell::LogicGameTutorialController* AddHandTutorial(Transform* parent, Camera* camera) {
    GameObject* go = GameObject::Create("LogicGameTutorialController", parent);
    auto* tutorial = go->AddComponent<Shell::LogicGameTutorialController>();
    tutorial->_camera = camera;
    tutorial->_container = GameObject::Create("TutorialContainer", go->transform());
    tutorial->_cursorPrefab = Template{kHandCursorTemplate};
    tutorial->_cursorScaleModifier = 0.2f;
    auto& parameters = tutorial->_tutorialAnimationParameters;
    parameters.cursorPrefab = Template{kHandCursorTemplate};
    parameters.delayBetweenActions = 0.3f;
    parameters.tapAnimationParameters.scaleSize = 0.8f;
    parameters.tapAnimationParameters.duration = 0.5f;
    parameters.moveAnimationParameters.moveType = Shell::MoveAnimation::MoveType::Single;
    parameters.moveAnimationParameters.durationBetween2Points = 0.8f;
    return tutorial;
}

void LikeBubbleTrigger::Start() { StartRoutine(Run()); }

Routine LikeBubbleTrigger::Run() {
    while (_gameSC && !_gameSC->gameLoaded()) co_await NextFrame{};
    if (!_gameSC) co_return;
    co_await WaitForSeconds(_delay);
    // The objects may have gone, or the level may have been finished, during the delay, so both
    // are checked again. If a tutorial is already running, this bubble is dropped, not queued.
    if (!_tutorial || !_gameSC || _tutorial->IsRunning() || _gameSC->completed()) co_return;
    if (!Shell::FirstLevelTutorialControler::FirstLevelTutorialIsCompleted()) co_return;
    if (_room) {
        // The tail takes the top fifth of the picture; the text sits in the rest.
        const float height = std::max(0.0f, _room->rect().height - 4);
        // In a room 104 high the bubble is 100 high, its text moves down 10 and gets a height of
        // 72, which leaves 4 free above and below within the lower 80.
        auto& like = _tutorial->_likeBtnTutorialBubblesProperties;
        like.size.y = height;
        like.textAnchoredPosition.y = -0.1f * height;
        like.textSize.y = 0.8f * height - 8;
        _tutorial->_thanksTextAnchoredPoition = like.textAnchoredPosition;
    }
    _tutorial->TryRunLikeBtnTutorial();
}

}  // namespace app
