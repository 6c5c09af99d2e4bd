/*
 * Runs a tab bar: buttons found in Awake are paired by index with the tab views, and a click leads
 * to SelectTabWithIndex. That shows the view, restyles the buttons, may hide the bar and then
 * notifies listeners. Start separately fits the bar, the buttons and the main content to the safe
 * area, unless this is disabled. SetSafeAreaIndents has to come first there, because the later
 * steps read the insets it stores in canvas units.
 */
#include "core/ui/tab_bar.h"

#include "core/utils/view_extensions.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Kestrova::Runtime::UI {

using Kestrova::Runtime::Extensions::ImageExtensions;

void TabBarButton::UpdateView() {
    float content = _isSelected ? 1.0f : 0.5f;
    if (auto* bg = _backgroundImage.get()) ImageExtensions::SetAlpha(bg, _isSelected ? 0.0f : 1.0f);
    if (auto* icon = _iconImage.get()) ImageExtensions::SetAlpha(icon, content);
    if (auto* label = _buttonLabel.get()) {
        engine::Color c = label->color();
        c.a = content;
        label->SetColor(c);
    }
}

void TabBarButton::OnNeighbourSelected(bool /*isLeft*/) {}

void TabBarButton::Select() {
    _isSelected = true;
    UpdateView();
}

void TabBarButton::Deselect() {
    _isSelected = false;
    UpdateView();
}

void TabBarButton::SetIconSprite(engine::SpritePtr sprite) {
    if (auto* icon = _iconImage.get()) icon->SetSprite(std::move(sprite));
}

void TabBarButton::SetLabelText(const std::string& text) {
    if (auto* label = _buttonLabel.get()) label->SetText(text);
}

void TabBarButton::AdjustSafeAreaBy(float saBottom) {
    auto* content = _contentRectTransform.get();
    if (!content) return;
    engine::Vector2 p = content->anchoredPosition();
    // Half the inset re-centres content placed at the middle of the bar: a bar of 100 grown by 34
    // has its middle at 67, and 17 more gives 84, the middle of the part above the inset.
    content->SetAnchoredPosition({p.x, p.y + saBottom * 0.5f});
}

void TabBarController::Awake() { SetupTabButtons(); }

void TabBarController::Start() {
    if (_disableSizeAdjustments) return;
    // These steps add to current offsets and sizes, so running them twice would apply insets
    // twice.
    SetSafeAreaIndents();
    AdjustTabBarSize();
    CorrectButtonsBySafeArea();
    AdjustMainContentSize();
}

void TabBarController::SetupTabButtons() {
    auto* bar = _tabButtonsContainer.get();
    if (!bar) {
        engine::Log::Error("TabBarController : No tab buttons container is set; set _tabButtonsContainer");
        return;
    }
    for (TabBarButton* button : bar->GetComponentsInChildren<TabBarButton>()) {
        // Taken before the button is added, so it equals the button's place in _tabButtons, and
        // captured by value for the click. A button without a Button component still takes an
        // index.
        int index = static_cast<int>(_tabButtons.size());
        _tabButtons.emplace_back(button);
        if (auto* click = button->GetComponent<engine::Button>()) {
            click->onClick.AddListener(this, [this, index] { SelectTabWithIndex(index); });
        } else {
            engine::Log::Warning(engine::Format("TabBarController : Tab button {0} has no Button to click", button->name()));
        }
    }
}

void TabBarController::SelectTabWithIndex(int index) {
    // Without a view for the index the views stay as they are, but the buttons, the stored index
    // and the event still follow.
    if (GetTabView(index)) {
        for (auto& view : _tabViews)
            if (auto* v = view.get()) v->gameObject()->SetActive(false);
        GetTabView(index)->gameObject()->SetActive(true);
    }
    for (auto& ref : _tabButtons)
        if (auto* button = ref.get(); button && button->gameObject()->activeInHierarchy()) button->Deselect();
    SelectBtnWithIndex(index);
    _currentTabIndex = index;
    UpdateBarVisibility();
    // Comes last so that listeners find the views, buttons and index already changed.
    TabViewDidSelected.Invoke(index);
}

void TabBarController::SelectBtnWithIndex(int index) {
    TabBarButton* button = GetTabButton(index);
    if (!button) return;
    button->Select();
    // The argument is true when the selected button is on the left of the one told: selecting 2
    // passes false to 1 and true to 3. At either end GetTabButton returns null for the missing
    // neighbour.
    if (auto* left = GetTabButton(index - 1)) left->OnNeighbourSelected(false);
    if (auto* right = GetTabButton(index + 1)) right->OnNeighbourSelected(true);
}

engine::RectTransform* TabBarController::GetTabView(int index) const {
    if (index < 0 || index >= static_cast<int>(_tabViews.size())) return nullptr;
    return _tabViews[static_cast<size_t>(index)].get();
}

TabBarButton* TabBarController::GetTabButton(int index) const {
    if (index < 0 || index >= static_cast<int>(_tabButtons.size())) return nullptr;
    return _tabButtons[static_cast<size_t>(index)].get();
}

void TabBarController::SetButtonTitleForIndex(int buttonIndex, const std::string& title) {
    if (auto* button = GetTabButton(buttonIndex)) button->SetLabelText(title);
}

void TabBarController::ShowButtonForIndex(int buttonIndex, bool show) {
    if (auto* button = GetTabButton(buttonIndex)) button->gameObject()->SetActive(show);
}

void TabBarController::HideAllButtons(bool hide) {
    for (auto& ref : _tabButtons)
        if (auto* button = ref.get()) button->gameObject()->SetActive(!hide);
}

int TabBarController::ActiveButtonsCount() const {
    int count = 0;
    for (auto& ref : _tabButtons)
        if (auto* button = ref.get(); button && button->gameObject()->activeInHierarchy()) ++count;
    return count;
}

void TabBarController::SetSafeAreaIndents() {
    auto* full = _fullScreenRectTransform.get();
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    if (!full || w <= 0 || h <= 0) {
        if (!full) engine::Log::Error("TabBarController : No full-screen rect is set; set _fullScreenRectTransform");
        _saLeft = _saRight = _saBottom = _saTop = 0;
        return;
    }
    engine::Rect sa = engine::Screen::safeArea();
    if (sa.width <= 0 || sa.height <= 0) sa = {0, 0, w, h};
    float left = sa.x;
    float bottom = sa.y;
    float right = w - (sa.x + sa.width);
    float top = h - (sa.y + sa.height);
    engine::Rect canvas = full->rect();
    // Pixels become a share of the screen, then canvas units: 100 of 2000 pixels at the bottom of
    // a canvas 1000 high is 50, before the multiplier.
    _saLeft = left / w * canvas.width;
    _saRight = right / w * canvas.width;
    _saTop = top / h * canvas.height * _topSafeAreaMultiplier;
    _saBottom = bottom / h * canvas.height * _bottomSafeAreaMultiplier;
}

void TabBarController::AdjustTabBarSize() {
    auto* bar = _tabButtonsContainer.get();
    if (!bar) return;
    if (_barRespectsSideSafeArea) {
        bar->SetOffsetMin({_saLeft, bar->offsetMin().y});
        bar->SetOffsetMax({-_saRight, bar->offsetMax().y});
    }
    // Read after the offsets change, so that writing size.x back does not undo the new width.
    engine::Vector2 size = bar->sizeDelta();
    bar->SetSizeDelta({size.x, size.y + _saBottom});
}

void TabBarController::CorrectButtonsBySafeArea() {
    for (auto& ref : _tabButtons)
        if (auto* button = ref.get()) button->AdjustSafeAreaBy(_saBottom);
}

void TabBarController::AdjustMainContentSize() {
    auto* main = _mainViewContainer.get();
    if (!main) return;
    // The bottom edge rises by the same amount as the bar grew, which keeps their relation.
    main->SetOffsetMin(main->offsetMin() + engine::Vector2{_saLeft, _saBottom});
    main->SetOffsetMax(main->offsetMax() - engine::Vector2{_saRight, _saTop});
}

void TabBarController::UpdateBarVisibility() {
    if (!_hideBarWhenOneTab) return;
    auto* bar = _tabButtonsContainer.get();
    // An already hidden bar returns here, so the content is not lowered a second time.
    if (!bar || !bar->gameObject()->activeInHierarchy() || ActiveButtonsCount() >= 2) return;
    float barHeight = bar->rect().height;
    bar->gameObject()->SetActive(false);
    auto* main = _mainViewContainer.get();
    if (!main) return;
    engine::Vector2 offset = main->offsetMin();
    // Once AdjustTabBarSize has run, the height includes the bottom inset: with a bar of 100 and
    // an inset of 34, an offset of 134 falls to 0, or ends at 34 when the single view keeps clear
    // of the inset.
    offset.y -= barHeight;
    if (_singleViewRespectsBottomSafeArea) offset.y += _saBottom;
    main->SetOffsetMin(offset);
}

}  // namespace Kestrova::Runtime::UI
