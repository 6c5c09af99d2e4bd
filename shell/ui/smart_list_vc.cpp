/*
 * Builds a list of empty elements and scrolls it, while each element watches its own visibility.
 * Setup stores the element size, creates the elements and starts a routine that scrolls at the end
 * of the frame and then raises SetupDidFinished. From then on each element compares its view state
 * with the last one in FixedUpdate and reports changes through its callbacks and event. An
 * element's id is fixed at creation, while its index is its place in the vector and shifts when an
 * earlier element is removed.
 */
#include "shell/ui/smart_list_vc.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "shell/core/shell_extensions.h"

namespace Shell {

using engine::Format;
using engine::Log;

// ---- SmartListElement ----

void SmartListElement::Setup(int id, Callback visibleCallback, Callback invisibleCallback) {
    _id = id;
    _visibleCallback = std::move(visibleCallback);
    _invisibleCallback = std::move(invisibleCallback);
}

// The cast gives null on an object with a plain transform, and FixedUpdate then does nothing.
void SmartListElement::Start() { myRectTransform = dynamic_cast<engine::RectTransform*>(transform()); }

void SmartListElement::FixedUpdate() {
    if (_willRemove) return;
    auto* rect = myRectTransform.get();
    auto* camera = engine::Camera::main();
    if (!rect || !camera) return;
    // Both tests run before any callback, so what a callback moves or resizes counts only from the
    // next step.
    bool visible = RendererExtension::IsVisibleFrom(rect, camera);
    bool fully = RendererExtension::IsFullyVisibleFrom(rect, camera);
    // The flags start as false, so an element that begins in view reports at its first check,
    // while one that begins outside stays silent until it has been seen.
    if (visible != _isVisible) {
        // Stored before the call, so IsVisible already gives the new state inside the callback.
        _isVisible = visible;
        const Callback& callback = visible ? _visibleCallback : _invisibleCallback;
        if (callback) callback(this);
    }
    if (fully != _isFullyVisible) {
        _isFullyVisible = fully;
        // Only gaining full visibility raises the event; losing it just updates the flag.
        if (fully) DidFullyVisible.Invoke(this);
    }
}

// ---- SmartListVC ----

void SmartListVC::Setup(float elementSizeX, float elementSizeY, int elementsCount, int beginIndex,
                        SmartListElement::Callback visibleCallback, SmartListElement::Callback invisibleCallback) {
    // Must come before CreateEmptyElements, which gives every element this size.
    InitializePrivateVars(elementSizeX, elementSizeY);
    CreateEmptyElements(elementsCount, std::move(visibleCallback), std::move(invisibleCallback));
    StartRoutine(ScrollAtEndOfFrame(beginIndex));
}

engine::Routine SmartListVC::ScrollAtEndOfFrame(int beginIndex) {
    // ScrollTo reads the content's size, so the scroll waits until the new elements have had the
    // rest of the frame to be laid out.
    co_await engine::WaitForEndOfFrame{};
    ScrollTo(beginIndex);
    // Raised even when ScrollTo returned early, as with an empty list or a bad index.
    SetupDidFinished.Invoke();
}

void SmartListVC::CreateEmptyElements(int count, SmartListElement::Callback visibleCallback,
                                      SmartListElement::Callback invisibleCallback) {
    auto* parent = _elementsParent.get();
    if (!parent) {
        Log::Error("SmartListVC : no elements parent; set _elementsParent");
        return;
    }
    for (int id = 0; id < count; ++id) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>(Format("emptyElement_{0}", id));
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        auto* element = go->AddComponent<SmartListElement>();
        element->Setup(id, visibleCallback, invisibleCallback);
        rect->SetSizeDelta(_elementSize);
        rect->SetParent(parent, false);
        _smartListElements.emplace_back(element);
    }
}

void SmartListVC::ScrollTo(int index) {
    const int n = static_cast<int>(_smartListElements.size());
    auto* content = _elementsParent.get();
    if (n == 0 || !content) return;
    if (index < 0 || index >= n) {
        Log::Error(Format("SmartListVC : ScrollTo index {0} is outside the list of {1}", index, n));
        return;
    }
    auto* viewport = dynamic_cast<engine::RectTransform*>(content->parent());
    engine::Vector2 viewSize = viewport ? engine::Vector2{viewport->rect().width, viewport->rect().height}
                                        : engine::Vector2{};
    engine::Vector2 contentSize = content->sizeDelta();
    // Distance from the middle of the list in elements: of 5, index 0 gives -2, index 2 gives 0
    // and index 4 gives 2.
    const float offset = static_cast<float>(index) - static_cast<float>(n - 1) / 2.0f;
    engine::Vector2 pos = content->anchoredPosition();
    // The limit is half of what the content exceeds the viewport by. When the content fits, the
    // limit is zero or negative, which std::clamp must not get as a range, so the content is
    // centred at 0.
    auto clampTo = [](float v, float limit) { return limit > 0 ? std::clamp(v, -limit, limit) : 0.0f; };
    if (orientation == Orientation::UpToDown) {
        auto* layout = content->GetComponent<engine::VerticalLayoutGroup>();
        float s = layout ? layout->spacing() : 0.0f;
        float limit = (contentSize.y - viewSize.y) / 2;
        // With 5 elements 200 high, no spacing, content 1000 and viewport 600, the limit is 200:
        // index 3 moves to 200, while index 0 asks for -400 and stops at -200.
        content->SetAnchoredPosition({pos.x, clampTo(offset * (s + _elementSize.y), limit)});
    } else if (orientation == Orientation::LeftToRight) {
        auto* layout = content->GetComponent<engine::HorizontalLayoutGroup>();
        float s = layout ? layout->spacing() : 0.0f;
        float limit = (contentSize.x - viewSize.x) / 2;
        // The sign is the reverse of the vertical case, since the content has to move left to
        // bring a later element to the middle.
        content->SetAnchoredPosition({clampTo(-(offset * (s + _elementSize.x)), limit), pos.y});
    }
}

// Reaches only the elements that exist at the time of the call, so call it after Setup, which
// creates them before it returns.
void SmartListVC::AddListenersToFullyVisibleEvent(std::function<void(SmartListElement*)> callback) {
    for (auto& ref : _smartListElements)
        if (auto* element = ref.get()) element->DidFullyVisible.Add(callback);
}

void SmartListVC::RemoveElement(int index) {
    if (index < 0 || index >= static_cast<int>(_smartListElements.size())) {
        Log::Error(Format("SmartListVC : RemoveElement index {0} is outside the list", index));
        return;
    }
    auto it = _smartListElements.begin() + index;
    if (auto* element = it->get()) engine::Destroy(element->gameObject());
    // The entry goes even if its element was already destroyed. Later elements move down one index
    // but keep their ids: after removing index 2, the element with id 3 sits at index 2.
    _smartListElements.erase(it);
}

void SmartListVC::RemoveElementById(int id) {
    for (size_t i = 0; i < _smartListElements.size(); ++i) {
        auto* element = _smartListElements[i].get();
        if (element && element->Id() == id) {
            RemoveElement(static_cast<int>(i));
            // Stops at the first match, because the erase has shifted the entries this loop is
            // walking over.
            return;
        }
    }
}

}  // namespace Shell
