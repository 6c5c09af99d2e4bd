#pragma once
// The shell's bottom tab bar: the core bar, with "shading" pictures on the unselected buttons
// that tell where each stands from the selected tab, and selections held back until start-up
// has finished.
//
//   tabBar->SelectTabWithIndex(0);   // shown now, or once start-up is done
//
// Put TabBarButton on each button under _tabButtonsContainer and TabBarVC anywhere; the builder
// sets the fields before the bar awakes. The bar keeps clear of the side insets.

#include <optional>

#include "core/ui/tab_bar.h"

namespace Shell {

class TabBarButton : public Kestrova::Runtime::UI::TabBarButton {
public:
    enum class ShadingImageType { Left = 0, Mid = 1, Right = 2 };

    // Set by the scene builder; the icon and label are the base's _iconImage and _buttonLabel.
    engine::Ref<engine::GameObject> _shadingImgLeft;
    engine::Ref<engine::GameObject> _shadingImgMid;
    engine::Ref<engine::GameObject> _shadingImgRight;
    engine::SpritePtr _selectedIconImg;
    engine::SpritePtr _deselectedIconImg;

    // Every shading off, the selected icon.
    void DeactiveAllShadingsImgs();
    // Only the shading of this type on, the deselected icon.
    void SetActiveShadingImageType(ShadingImageType type, bool isActive = true);
    // The one shading picture that is on, if any.
    std::optional<ShadingImageType> ActiveShading() const;

    void UpdateView() override;
    void OnNeighbourSelected(bool isLeft) override;
};

class TabBarVC : public Kestrova::Runtime::UI::TabBarController {
public:
    TabBarVC() { _barRespectsSideSafeArea = true; }

    // Before start-up has finished only stores the index; an index without a tab view is
    // logged and changes nothing.
    void SelectTabWithIndex(int index) override;
    // Empty until an index was stored.
    std::optional<int> CurrentTabIndex() const { return _storedTabIndex; }
    bool isInitialized() const { return _isInitialized; }
    // Checks nothing: the scene builder wires the bar whole.
    void ValidateControllerSetup() {}

    void Start() override;

private:
    engine::Routine StartCo();
    std::optional<int> _storedTabIndex;
    bool _isInitialized = false;
};

}  // namespace Shell
