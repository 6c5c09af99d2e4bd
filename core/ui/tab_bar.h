#pragma once
// A bottom tab bar: each button shows one tab view in the main area above it. The bar and the
// main area are sized around the screen's safe area once, at start.
//
// Put TabBarButton (with an engine::Button) on each button under the bar, and TabBarController
// anywhere; the scene builder sets the fields before the controller awakes.

#include <string>
#include <vector>

#include "core/events/callback.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Kestrova::Runtime::UI {

class TabBarButton : public engine::Component {
public:
    engine::Ref<engine::Image> _backgroundImage;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> _buttonLabel;
    engine::Ref<engine::RectTransform> _contentRectTransform;

    bool IsSelected() const { return _isSelected; }

    // Selected: background clear, icon and label opaque; else background opaque, icon and label
    // half transparent.
    virtual void UpdateView();
    // `isLeft`: the selected button lies on this button's left. Empty here.
    virtual void OnNeighbourSelected(bool isLeft);

    void Select();
    void Deselect();
    void SetIconSprite(engine::SpritePtr sprite);
    void SetLabelText(const std::string& text);
    // Raises the content by half the bottom inset, centring it in the visible part of the bar.
    void AdjustSafeAreaBy(float saBottom);

protected:
    bool _isSelected = false;
};

class TabBarController : public engine::Component {
public:
    // Covers the whole canvas; converts pixels to canvas units.
    engine::Ref<engine::RectTransform> _fullScreenRectTransform;
    // The bar.
    engine::Ref<engine::RectTransform> _tabButtonsContainer;
    // The area above the bar holding the tab views.
    engine::Ref<engine::RectTransform> _mainViewContainer;
    std::vector<engine::Ref<engine::RectTransform>> _tabViews;
    float _bottomSafeAreaMultiplier = 1;  // 0 to 1
    float _topSafeAreaMultiplier = 1;     // 0 to 1
    bool _hideBarWhenOneTab = false;
    bool _barRespectsSideSafeArea = false;
    bool _singleViewRespectsBottomSafeArea = false;
    bool _disableSizeAdjustments = false;
    // The selected tab index.
    Kestrova::Callback<int> TabViewDidSelected;

    int CurrentTabIndex() const { return _currentTabIndex; }

    // Buttons' clicks come here.
    virtual void SelectTabWithIndex(int index);
    void SelectBtnWithIndex(int index);
    // Null outside 0 .. count - 1.
    engine::RectTransform* GetTabView(int index) const;
    TabBarButton* GetTabButton(int index) const;
    void SetButtonTitleForIndex(int buttonIndex, const std::string& title);
    void ShowButtonForIndex(int buttonIndex, bool show);
    void HideAllButtons(bool hide);
    // Buttons active in the hierarchy.
    int ActiveButtonsCount() const;

    // Safe-area insets in canvas units, as of start.
    float saLeft() const { return _saLeft; }
    float saRight() const { return _saRight; }
    float saBottom() const { return _saBottom; }
    float saTop() const { return _saTop; }

    void Awake() override;
    void Start() override;

private:
    void SetupTabButtons();
    void SetSafeAreaIndents();
    void AdjustTabBarSize();
    void CorrectButtonsBySafeArea();
    void AdjustMainContentSize();
    void UpdateBarVisibility();

    std::vector<engine::Ref<TabBarButton>> _tabButtons;
    float _saLeft = 0;
    float _saRight = 0;
    float _saBottom = 0;
    float _saTop = 0;
    int _currentTabIndex = 0;
};

}  // namespace Kestrova::Runtime::UI
