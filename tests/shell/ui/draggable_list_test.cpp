// The draggable list by touches: the dragged element takes the slot under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/list_of_draggable_elements_vc.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using List = Shell::ListOfDraggableElementsVC;

namespace {

// Drags rows of a four-row list with simulated touches and checks the order they end up in. Row is
// the element being dragged: it stores the three callbacks the list hands it and calls them with
// its own game object as drag events arrive. The fixture registers the template of the drag copy,
// builds the column, its layout and the list, and counts change reports. The tests then aim at
// screen positions and read the order back from the column's children, so they see what the list
// did to the hierarchy.
class Row : public Component,
            public List::IDraggableElement,
            public IBeginDragHandler,
            public IDragHandler,
            public IEndDragHandler {
public:
    DragCallback begin, drag, end;
    bool blocked = false;
    // Until the list calls this, the three callbacks are empty; the handlers below test for that
    // and ignore the event.
    void SetDraggableCallbacks(DragCallback b, DragCallback d, DragCallback e) override {
        begin = std::move(b);
        drag = std::move(d);
        end = std::move(e);
    }
    GameObject* GetGameObject() override { return gameObject(); }
    // The flag is only recorded. Row does not act on it, so a blocked row still forwards its drag
    // events.
    void SetBlockTouches(bool block) override { blocked = block; }
    void OnBeginDrag(PointerEventData&) override {
        if (begin) begin(gameObject());
    }
    void OnDrag(PointerEventData&) override {
        if (drag) drag(gameObject());
    }
    void OnEndDrag(PointerEventData&) override {
        if (end) end(gameObject());
    }
};

// Four 600 x 200 rows, 20 apart, top to bottom A B C D in the middle of the screen.
struct DraggableListFixture : ::testing::Test {
    engine::testing::TestHost host;
    List* list = nullptr;
    RectTransform* column = nullptr;
    std::vector<Row*> rows;
    int changes = 0;

    void SetUp() override {
        // The template is registered before the list is given its name, and the tests find the
        // live copy by the object name DragCopy.
        Templates::Register("Tests/DragCopy", [](Transform* parent) {
            RectTransform* rt = ui_test::MakeRect("DragCopy", parent, {}, {}, {0, 0}, {1, 1});
            rt->gameObject()->AddComponent<Shell::DragAC>();
            return rt->gameObject();
        });
        BuildDeferred([&] {
            auto* root = static_cast<RectTransform*>(ui_test::MakeCanvas()->transform());
            RectTransform* holder = ui_test::MakeRect("ListHolder", root, {}, {}, {0, 0}, {1, 1});
            // 860 is four rows of 200 plus three gaps of 20, so the rows fill the column exactly.
            column = ui_test::MakeRect("Column", holder, {600, 860});
            auto* layout = column->gameObject()->AddComponent<VerticalLayoutGroup>();
            layout->SetSpacing(20);
            // The layout must leave row heights alone, because the list closes a gap by changing
            // the dragged row's own height.
            layout->SetChildControlHeight(false);
            layout->SetChildForceExpandHeight(false);
            for (const char* name : {"A", "B", "C", "D"}) {
                RectTransform* row = ui_test::MakeRect(name, column, {600, 200});
                row->gameObject()->AddComponent<Image>();
                ui_test::MakeGraphic<Text>("Label", row, {600, 200})->SetText(name);
                rows.push_back(row->gameObject()->AddComponent<Row>());
            }
            list = holder->gameObject()->AddComponent<List>();
            list->_parentForDraggableElements = column;
            // Must equal the layout's spacing: a dragged row shrinks to a height of -20, which
            // together with one gap of 20 takes up no room.
            list->_elementSpacing = 20;
            list->_shiftElementsDuration = 0.1f;
            list->_dragACPrefab = Template{"Tests/DragCopy"};
            list->_dragAnimationProperties.time = 0.1f;
        });
        list->Setup([this] { ++changes; });
        host.Step(2);
    }
    std::string Order() const {
        std::string out;
        for (int i = 0; i < column->childCount(); ++i) out += column->GetChild(i)->gameObject()->name();
        return out;
    }
    Vector2 CenterOfRow(const char* name) const {
        return engine::testing::CenterOf(static_cast<RectTransform*>(column->Find(name)));
    }
    // The 0.3 seconds outlast the 0.1 second shift and the 0.1 second drag animation, so the order
    // and sizes are settled when the test reads them.
    void DragRow(const char* name, Vector2 to) {
        engine::testing::Drag(host, CenterOfRow(name), to, 12);
        host.StepSeconds(0.3f);
    }
};

// Slots count in the list as it is at the drop, with the dragged element's gap closed: the rows
// below it have moved up by one slot (220 pixels).
TEST_F(DraggableListFixture, TheDroppedElementTakesTheSlotUnderThePointer) {
    // Read once, before anything moves, so these are fixed slot positions and not the later
    // positions of rows A and C. Slot centres lie at a.y, a.y - 220, a.y - 440 and a.y - 660.
    const Vector2 a = CenterOfRow("A"), c = CenterOfRow("C");
    struct Case {
        const char* row;
        Vector2 to;
        const char* order;
    };
    // Each step starts from the order the previous one left. In the last step the list is DABC;
    // with D's gap closed, A, B and C sit at a.y, a.y - 220 and a.y - 440, so a drop at a.y - 330
    // falls between B and C and gives ABDC.
    for (const Case& step : {Case{"A", {a.x, a.y - 110}, "BACD"},     // between the first two rows
                             Case{"D", {a.x, a.y + 400}, "DBAC"},     // above the first row
                             Case{"B", {a.x, 40}, "DACB"},            // below the last row
                             Case{"C", {c.x, c.y - 30}, "DABC"},      // below B, moved up into C's slot
                             Case{"D", {a.x, a.y - 330}, "ABDC"}}) {  // between the second and third
        SCOPED_TRACE(step.row);
        DragRow(step.row, step.to);
        EXPECT_EQ(Order(), step.order);
        // Every row, the dropped one included, must be back at full height and scale and
        // unblocked, since the next step drags one of them again.
        for (Row* row : rows) {
            EXPECT_FLOAT_EQ(static_cast<RectTransform*>(row->transform())->sizeDelta().y, 200);
            EXPECT_FLOAT_EQ(row->transform()->localScale().x, 1);
            EXPECT_FALSE(row->blocked);
        }
        EXPECT_FALSE(list->someCellIsAlreadyDrag());
        EXPECT_EQ(GameObject::Find("DragCopy"), nullptr);  // the copy is gone
    }
    EXPECT_EQ(changes, 5);
}

TEST_F(DraggableListFixture, WhileDraggingTheCopyFollowsAndASecondDragIsIgnored) {
    const Vector2 b = CenterOfRow("B");
    engine::testing::Press(host, b);
    // Six moves add up to 60 pixels right and 120 down. The pointer stays pressed, so the drag is
    // still running during the checks.
    for (int i = 1; i <= 6; ++i) engine::testing::MoveTo(host, {b.x + 10.0f * i, b.y - 20.0f * i});
    host.StepSeconds(0.2f);
    ASSERT_TRUE(list->someCellIsAlreadyDrag());
    GameObject* copy = GameObject::Find("DragCopy");
    ASSERT_TRUE(copy);
    auto* drag = copy->GetComponent<Shell::DragAC>();
    EXPECT_EQ(drag->ClonedObjectRT()->gameObject()->name(), "B");
    EXPECT_NEAR(drag->ClonedObjectRT()->position().y - rows[1]->transform()->position().y, 0, 400);
    EXPECT_NEAR(drag->ClonedObjectRT()->localScale().x, 1.1f, 1e-3);
    // The dragged row stays in the column and is only scaled to nothing; what the player sees
    // moving is the copy.
    EXPECT_FLOAT_EQ(rows[1]->transform()->localScale().x, 0);
    EXPECT_NEAR(static_cast<RectTransform*>(rows[1]->transform())->sizeDelta().y, -20, 1e-3);  // gap closed
    for (Row* row : rows) EXPECT_TRUE(row->blocked);

    host.ClearLog();
    // Calling the list directly goes past the touch handling, so it is the list's own check that
    // must refuse. Row D keeping scale 1 shows the refusal, as an accepted row would shrink to 0.
    // The log was cleared just before, so the message comes from this call.
    list->BeginDrag(rows[3]->gameObject());  // ignored
    EXPECT_TRUE(host.LogContains("BeginDrag"));
    EXPECT_EQ(rows[3]->transform()->localScale().x, 1);
    engine::testing::Release(host);
    host.StepSeconds(0.3f);
    EXPECT_EQ(Order(), "ACBD");  // 120 pixels down: below C, which moved up into B's slot
    // The refused drag of D adds no report of its own.
    EXPECT_EQ(changes, 1);
}

}  // namespace
