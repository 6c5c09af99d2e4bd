#pragma once
// Small components that the family's scenes and UI templates may carry; none of them is on the
// road of a level. (The text tutorial, TutorialCanvas, is in level_steps.h.)

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/events/singleton_stagelet.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace GameScripts {

// Reports pointer down and up with its resting scale ((1, 1, 1) when it starts at zero).
class BtnEventTrigger : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Event<engine::Transform*, engine::Vector3> OnDown;
    engine::Event<engine::Transform*, engine::Vector3> OnUp;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDestroy() override;
    engine::Vector3 defaultScale() const { return _defaultScale; }

private:
    engine::Vector3 _defaultScale = engine::Vector3::One();
};

// Sizes its rect to a share of the parent panel's height, keeping its aspect.
class BtnScaler : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _parentPanel;
    float _percentsOfPanel = 100;
    void Start() override;
};

// Reads the back key every frame and ignores it.
class BackButtonMainMenu : public engine::Component {
public:
    void Update() override;
};

// One per scene (a later one logs and takes over); shows and hides the random-level panel.
class PanelManagerLevelChoice : public engine::Component {
public:
    engine::Ref<engine::GameObject> _randomLevelPanel;
    static PanelManagerLevelChoice* Instance() { return s_instance.get(); }
    void Awake() override;
    void Start() override;
    void ToggleRandomLevelPanel();

private:
    static inline engine::Ref<PanelManagerLevelChoice> s_instance;
};

// Rules panels per level name; no behaviour.
class RulesPanel : public engine::Component {
public:
    struct LvlRules {
        std::string levelName;
        engine::Ref<engine::GameObject> panel;
        engine::Ref<engine::Button> closePanelBtn;
    };
    std::vector<LvlRules> lvlRules;
};

// Logs "FontSize: " and the size its text's best fit chose, half a second after start.
class TextSizeCalculator : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine Run();
};

// Shows the app version and the family's version, as in "1.4.2(47)".
class VersionDisplay : public Kestrova::Runtime::Singletons::SingletonStagelet<VersionDisplay> {
public:
    engine::Ref<engine::Text> _text;

protected:
    void OnSingletonAwake() override;
};

// Stretches its rect to the width of the text in its parents, one physics step after start.
class CustomUnderline : public engine::Component {
public:
    void Start() override;
    void Set();

private:
    engine::Routine Run();
};

struct IconSetterSO {
    struct Icon {
        std::string name;
        engine::SpritePtr sprite;
    };
    std::vector<Icon> icons;
};
// {"icons": [{"name": "star", "sprite": "Icons/star"}, ...]}
void from_json(const nlohmann::json& j, IconSetterSO& so);

class IconSetter : public Kestrova::Runtime::Singletons::SingletonStagelet<IconSetter> {
public:
    std::shared_ptr<const IconSetterSO> _setterSo;
    // The first icon of exactly that name with a sprite; the image is left alone otherwise.
    void SetIcon(const std::string& iconName, engine::Image* image);
};

// Shows the number of touches.
class TouchCounter : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Text> _text;
};

}  // namespace GameScripts
