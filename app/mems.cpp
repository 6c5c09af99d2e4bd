/*
 * Assembles the reacting character from a visible UI picture and a hidden child with a sprite
 * animator, then connects both to a MemsAC. The animator rests in "None" and goes to a reaction
 * when the "good" or "bad" integer equals that reaction's index. MemsAC gets the same clips and
 * the same parameter names, so the lists, keys and states must stay in step.
 */
#include "app/mems.h"

#include <string>
#include <vector>

#include "app/ui_parts.h"
#include "engine/render/texture.h"
#include "shell/ui/mems_ac.h"

namespace app {

using namespace engine;

namespace {

// At 6 frames a second, a clip of four pictures lasts two thirds of a second.
AnimationClip Clip(std::initializer_list<const char*> frames) {
    AnimationClip clip;
    clip.frameRate = 6;
    for (const char* frame : frames) clip.frames.push_back(LoadSprite(std::string("UI/Mems/") + frame));
    return clip;
}

// Adds one state per clip, entered from "None" when `key` equals its index.
void AddReactions(Animator* animator, const std::string& prefix, const std::string& key,
                  const std::vector<AnimationClip>& clips) {
    // The position in `clips` is both the state's suffix and the value that starts it: setting
    // "good" to 1 leads from "None" to "Good1". Reactions start only from "None", so one has to
    // finish or be reset before another begins.
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::string state = prefix + std::to_string(i);
        animator->AddState(state, clips[i]);
        animator->AddTransition(
            {.from = "None", .to = state, .conditions = {{key, AnimatorCondition::Equals, static_cast<int>(i)}}});
        animator->AddTransition({.from = state, .to = "None", .atClipEnd = true});
    }
}

}  // namespace

Shell::MemsAC* MakeMems(Transform* parent, Vector2 min, Vector2 max) {
    RectTransform* area = ui::Area("Mems", parent, min, max);
    GameObject* go = area->gameObject();
    auto* image = go->AddComponent<Image>();
    image->SetPreserveAspect(true);
    // The picture starts hidden and its button inactive, so an idle character neither shows nor
    // takes taps.
    image->SetEnabled(false);
    auto* button = go->AddComponent<Button>();
    button->SetInteractable(false);
    auto* mems = go->AddComponent<Shell::MemsAC>();

    // The animated sprite only feeds the picture, so its renderer never draws.
    GameObject* character = GameObject::Create("Character", go->transform());
    auto* renderer = character->AddComponent<SpriteRenderer>();
    renderer->SetEnabled(false);
    auto* animator = character->AddComponent<Animator>();
    animator->AddState("None", Clip({"neutral"}));
    // -1 matches no index, so the animator stays in "None" until a value of 0 or more is set.
    animator->AddInteger("good", -1);
    animator->AddInteger("bad", -1);
    animator->AddTrigger("reset");

    mems->_goodAnimations = {Clip({"neutral", "smile_1", "smile_2", "smile_2"}),
                             Clip({"smile_2", "wink", "smile_2", "wink"})};
    mems->_badAnimations = {Clip({"neutral", "frown_1", "frown_2", "frown_2"}),
                            Clip({"frown_2", "tear", "frown_2", "tear"})};
    mems->_goodMemAnimationKey = "good";
    mems->_badMemAnimationKey = "bad";
    AddReactions(animator, "Good", "good", mems->_goodAnimations);
    AddReactions(animator, "Bad", "bad", mems->_badAnimations);
    // No source state is named, so this one transition serves whichever reaction is playing.
    animator->AddTransition({.to = "None", .trigger = "reset"});

    mems->_animator = Ref<Animator>(animator);
    mems->_image = Ref<Image>(image);
    mems->_spriteRenderer = Ref<SpriteRenderer>(renderer);
    mems->_btn = Ref<Button>(button);
    mems->_showScaleTime = 0.3f;
    button->onClick.AddListener(mems, [mems] { mems->Reset(); });
    return mems;
}

}  // namespace app
