#pragma once
// The view of one rank: its empty picture, its full picture filled to a percentage, and a label
// with the name and/or the percentage.
//
//   rank->Setup(empty, full, name, from, to, true, [] { ... });
//   rank->PlayAnimation();   // counts from `from` to `to`, one tick per percent

#include <functional>
#include <string>

#include "core/sound/sound_effect_player.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "shell/ui/random_sprites_fill_object_ac.h"

namespace Shell {

class RankVC : public engine::Component {
public:
    // Set by the template builder.
    engine::Ref<engine::Image> _emptyImg;
    // A filled image: its fill amount is the percentage / 100.
    engine::Ref<engine::Image> _fullImg;
    engine::Ref<engine::Text> _nameLabel;
    float _animationDuration = 1;
    engine::Ref<RandomSpritesFillObjectAC> _randomSpritesFillObjectAC;
    engine::Ref<Rezuvoro::Managers::Sounds::SoundEffectPlayer> _percentTickSoundEffectPlayer;

    int fromPercents = 0;
    int toPercents = 0;

    RankVC* Setup(engine::SpritePtr emptyImg, engine::SpritePtr fullImg, const std::string& rankName);
    RankVC* Setup(engine::SpritePtr emptyImg, engine::SpritePtr fullImg, const std::string& rankName,
                  int completedPercents);
    // Shows `from` when it will animate, else `to`; does not start the animation.
    RankVC* Setup(engine::SpritePtr emptyImg, engine::SpritePtr fullImg, const std::string& rankName, int from,
                  int to, bool willAnimate, std::function<void()> animationFinishCallback);
    // "{name} {p}%", the name, "{p}%" or nothing, by the two flags.
    void SetupNameLabel(int percents);
    // These relabel with the value the fill shows.
    void SetActiveOnlyPercents();
    void SetActiveOnlyName();
    void SetActiveNameAndPercents();
    void SetEnablePlayAnimation(bool enable) { _enablePlayAnimation = enable; }
    engine::RectTransform* GetFullImgRt() const { return _fullImg ? _fullImg->rectTransform() : nullptr; }
    engine::RectTransform* GetEmptyImgRt() const { return _emptyImg ? _emptyImg->rectTransform() : nullptr; }
    // The burst and the count, unless switched off.
    void PlayAnimation();
    float FillAmount() const { return _fullImg ? _fullImg->fillAmount() : 0; }

private:
    engine::Routine Animation();
    // Fill and label at one value.
    void Show(int percents);

    std::string _rankName;
    int _shownPercents = 0;
    bool _isShowName = true;
    bool _isShowPercents = true;
    bool _enablePlayAnimation = true;
    std::function<void()> _animationFinishCallback;
};

}  // namespace Shell
