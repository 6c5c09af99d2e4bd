#pragma once
// A scroll list of equally sized empty elements under a layout parent: it scrolls so that a
// chosen element sits in the middle, and each element reports when it comes into view, leaves
// it or becomes fully visible to the main camera, so a caller can fill elements lazily.
//
//   list->Setup(300, 200, 20, 10, [](SmartListElement* e) { Fill(e); }, {});
//
// _elementsParent holds a vertical (UpToDown) or horizontal (LeftToRight) layout group; its
// parent is the visible viewport.

#include <functional>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class RectTransform;
}

namespace Shell {

class SmartListElement : public engine::Component {
public:
    using Callback = std::function<void(SmartListElement*)>;

    engine::Event<SmartListElement*> DidFullyVisible;

    void Setup(int id, Callback visibleCallback, Callback invisibleCallback);
    // It reports nothing more.
    void SetWillRemove() { _willRemove = true; }
    int Id() const { return _id; }
    bool IsVisible() const { return _isVisible; }
    bool IsFullyVisible() const { return _isFullyVisible; }
    bool WillRemove() const { return _willRemove; }

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::RectTransform> myRectTransform;
    Callback _visibleCallback;
    Callback _invisibleCallback;
    bool _isVisible = false;
    bool _isFullyVisible = false;
    bool _willRemove = false;
    int _id = 0;
};

class SmartListVC : public engine::Component {
public:
    enum class Orientation { UpToDown = 0, LeftToRight = 1, RightToLeft = 2, DownToUp = 3 };

    // Raised after the first scroll.
    engine::Event<> SetupDidFinished;
    // Set by the scene builder.
    engine::Ref<engine::RectTransform> _elementsParent;
    Orientation orientation = Orientation::UpToDown;

    void Setup(float elementSizeX, float elementSizeY, int elementsCount, int beginIndex,
               SmartListElement::Callback visibleCallback, SmartListElement::Callback invisibleCallback);
    void InitializePrivateVars(float x, float y) { _elementSize = {x, y}; }
    void CreateEmptyElements(int count, SmartListElement::Callback visibleCallback,
                             SmartListElement::Callback invisibleCallback);
    // Centres the element, within the content's scroll range. Only UpToDown and LeftToRight
    // scroll; an index outside the list is logged.
    void ScrollTo(int index);
    void AddListenersToFullyVisibleEvent(std::function<void(SmartListElement*)> callback);
    void RemoveElement(int index);
    void RemoveElementById(int id);

    const std::vector<engine::Ref<SmartListElement>>& elements() const { return _smartListElements; }

private:
    engine::Routine ScrollAtEndOfFrame(int beginIndex);
    engine::Vector2 _elementSize{};
    std::vector<engine::Ref<SmartListElement>> _smartListElements;
};

}  // namespace Shell
