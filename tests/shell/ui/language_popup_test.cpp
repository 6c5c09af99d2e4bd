// The language popup by touches: the current language highlighted, one report per change, and
// languages the list does not describe.
#include <gtest/gtest.h>

#include <vector>

#include "app/settings_screen.h"
#include "shell/ui/language_popup_vc.h"
#include "tests/shell/ui/ui_support.h"

using Shell::Language;
using Shell::LanguageCellVC;
using Shell::LanguagePopupVC;

namespace {

// Opens the language popup on a test screen, taps its cells and checks the highlight and the
// reported languages. SetUp registers the screen parts and the popup; Open then creates a popup,
// sets it up with a list of languages and shows it, which has to happen before a cell can be
// tapped. The callback stores each report together with the highlight at that moment, so the tests
// can tell what had already changed by then.
struct LanguagePopupFixture : ::testing::Test {
    uikit_test::Screen screen;
    LanguagePopupVC* popup = nullptr;
    std::vector<Language> reported;
    // Whether each cell was still highlighted when the pick was reported.
    std::vector<std::vector<bool>> highlightedWhenReported;

    void SetUp() override {
        app::RegisterSettingsScreen();
        app::AddLanguagePopup(*screen.popups());
    }
    void Open(std::vector<Language> languages, Language current) {
        popup = screen.popups()->Create<LanguagePopupVC>();
        ASSERT_TRUE(popup);
        popup->Setup(current, languages, [this](Language l) {
            reported.push_back(l);
            highlightedWhenReported.push_back(Highlighted());
        });
        popup->Show(nullptr);
        screen.host().StepSeconds(0.6f);
    }
    // Gives null when the list has no cell at that index; the callers here stay below the cell
    // count.
    LanguageCellVC* Cell(int i) const {
        auto* rect = popup->_languageDataListVC->CellAtIndex(i);
        return rect ? rect->GetComponent<LanguageCellVC>() : nullptr;
    }
    std::vector<bool> Highlighted() const {
        std::vector<bool> out;
        for (int i = 0; i < popup->_languageDataListVC->cellCount(); ++i) out.push_back(Cell(i)->selected());
        return out;
    }
    void TapCell(int i) {
        // The tap goes to the cell's centre on the screen, so it takes the same path as a player's
        // touch.
        engine::testing::Tap(screen.host(), engine::testing::CenterOf(popup->_languageDataListVC->CellAtIndex(i)));
        screen.host().Step(2);
    }
};

TEST_F(LanguagePopupFixture, ATapOnAnotherLanguageHighlightsItAndReportsItOnce) {
    Open({Language::English, Language::Russian}, Language::Russian);
    EXPECT_EQ(Highlighted(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Cell(1)->_languageLabel->text(), "Русский");
    EXPECT_TRUE(Cell(0)->_langImage->sprite());

    // Tapping the current language must report nothing, or the owner would apply a change that is
    // none.
    TapCell(1);  // already the current one
    EXPECT_TRUE(reported.empty());
    TapCell(0);
    EXPECT_EQ(reported, std::vector<Language>{Language::English});
    EXPECT_EQ(highlightedWhenReported, (std::vector<std::vector<bool>>{{true, false}}));  // others cleared first
    // Compared with the cell's own colours, so the test holds whatever colours the template sets.
    EXPECT_EQ(Cell(0)->_bgImage->color(), Cell(0)->_selectedColor);
    EXPECT_EQ(Cell(1)->_bgImage->color(), Cell(1)->_deselectedColor);
    // English became the current language with the previous tap, so this one leaves the count at
    // one.
    TapCell(0);
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(LanguagePopupFixture, ALanguageTheListDoesNotDescribeKeepsItsCellAndIsLogged) {
    Open({Language::English, Language::German, Language::Russian}, Language::English);
    EXPECT_TRUE(screen.host().LogContains("LanguagePopupVC : no configuration entry for the language German"));
    ASSERT_EQ(popup->_languageDataListVC->cellCount(), 3);
    // With no entry to take a name from, the label falls back to the language's own name, and the
    // picture stays empty.
    EXPECT_EQ(Cell(1)->_languageLabel->text(), "German");
    EXPECT_FALSE(Cell(1)->_langImage->sprite());
    // Each cell still reports its own language.
    TapCell(2);
    TapCell(1);
    // Index 2 gives Russian and index 1 German, so the undescribed language keeps its place and
    // does not shift the cells after it.
    EXPECT_EQ(reported, (std::vector<Language>{Language::Russian, Language::German}));
}

TEST_F(LanguagePopupFixture, NoLanguagesHideTheListAndAMissingTemplateBuildsNoCells) {
    Open({}, Language::English);
    EXPECT_FALSE(popup->_languageDataListVC->gameObject()->activeSelf());
    EXPECT_EQ(popup->_languageDataListVC->cellCount(), 0);
    popup->Hide();
    screen.host().StepSeconds(0.6f);

    popup = screen.popups()->Create<LanguagePopupVC>();
    // Must come before Setup, because that is when the cells are built from the registered
    // templates; the log is checked right after it, without showing the popup.
    popup->_languageDataListVC->RegisteredCellPrefabs().clear();
    popup->Setup(Language::English, {Language::English}, [this](Language l) { reported.push_back(l); });
    EXPECT_TRUE(screen.host().LogContains("Failed to find cell with reusable id: languageCellVC"));
    EXPECT_EQ(popup->_languageDataListVC->cellCount(), 0);
}

}  // namespace
