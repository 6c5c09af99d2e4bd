#pragma once
// A character's reaction: a random good or bad clip of its animator, flipped in edge-on, its
// sprite mirrored into a UI picture while it plays; the button is usable only meanwhile.
//
//   mems->PlayRandomMem(MemsAC::MemType::Good);
//
// The animator selects a reaction by the integer parameters named by the two keys (−1: none),
// goes back to the state "None" when it ends, and to "None" on the trigger "reset".

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace Shell {

class MemsAC : public engine::Component {
public:
    enum class MemType { Good = 0, Bad = 1 };

    // Set by the builder.
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<engine::Button> _btn;
    float _showScaleTime = 0.3f;
    // Only the counts are read: the clips are the animator's reaction states.
    std::vector<engine::AnimationClip> _goodAnimations;
    std::vector<engine::AnimationClip> _badAnimations;
    std::string _badMemAnimationKey = "bad";
    std::string _goodMemAnimationKey = "good";
    // Development-build switch: plays _testMemType on the next frame.
    bool _testMem = false;
    MemType _testMemType = MemType::Good;

    void PlayRandomMem(MemType memType);
    void Reset();
    void Update() override;

private:
    engine::Routine WaitForEnd();
    void SetKeys(int value);
};

}  // namespace Shell
