// The next-game choice panel: which buttons each state record shows, and the missing-kind entry.
#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/choise_logic_game_vc.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Panel = Shell::ChoiseLogicGameVC;
using Shell::LogicGameType;

namespace {

// Builds a panel out of five bare objects, a label and a picture, then checks which objects are
// active and what the label and picture hold after Setup. SetUp fills the button config with an
// entry for Pipes and a dummy entry, so a Pipes state takes the found entry and a Maze state falls
// back to the dummy. Both tests call Setup with a state record and read the result straight away,
// without stepping the host. Shown() reduces the five objects to a vector of flags that can be
// compared with a table row.
struct ChoisePanelFixture : ::testing::Test {
    engine::testing::TestHost host;
    Panel* panel = nullptr;
    Text* label = nullptr;
    Image* picture = nullptr;
    GameObject *nextText = nullptr, *sameOrRandom = nullptr, *textBtn = nullptr, *sameOrNext = nullptr,
               *random = nullptr;
    // Two separate sprite objects, so the checks can tell the Pipes entry from the dummy by
    // identity although both sprites are otherwise default.
    SpritePtr pipesSprite = std::make_shared<Sprite>();
    SpritePtr dummySprite = std::make_shared<Sprite>();

    void SetUp() override {
        auto config = std::make_shared<Shell::ChoiseLogicGameButtonsConfig>();
        config->_choiseLogicGameButtonsDataDictionary[LogicGameType::Pipes]._localizationNameKey = "kPipesName";
        config->_choiseLogicGameButtonsDataDictionary[LogicGameType::Pipes].SetSprite(pipesSprite);
        config->_dummyChoiseLogicGameButtonData._localizationNameKey = "kDummy";
        config->_dummyChoiseLogicGameButtonData.SetSprite(dummySprite);
        BuildDeferred([&] {
            auto* root = ui_test::MakeRect("Panel", ui_test::MakeCanvas()->transform(), {600, 400});
            auto object = [&](const char* name) { return ui_test::MakeRect(name, root, {100, 100})->gameObject(); };
            nextText = object("NextLevelText");
            sameOrRandom = object("SameOrRandom");
            textBtn = object("TextBtn");
            sameOrNext = object("SameOrNext");
            random = object("Random");
            label = ui_test::MakeGraphic<Text>("Label", sameOrNext->transform(), {100, 40});
            picture = ui_test::MakeGraphic<Image>("Picture", sameOrNext->transform(), {100, 40});
            // The component is added before its fields are filled, so the wiring below has to stay
            // inside the same deferred block.
            panel = root->gameObject()->AddComponent<Panel>();
            panel->_choiseLogicGameButtonsConfig = config;
            panel->_playSameOrNextLogicGameBtnLabel = label;
            panel->_playSameOrNextLogicGameBtnImage = picture;
            panel->_nextLevelText = nextText;
            panel->_loadSameOrRandomBtnsConttainer = sameOrRandom;
            panel->_textBtnContainer = textBtn;
            panel->_playSameOrNextBtn = sameOrNext;
            panel->_playRandomBtn = random;
        });
    }
    // Container, same-or-next, random, text container, next-level text.
    std::vector<bool> Shown() const {
        // The order here is the order of the flags in the case table; moving an entry means
        // reordering the rows too. The five objects are siblings, so no flag follows from another
        // one.
        return {sameOrRandom->activeSelf(), sameOrNext->activeSelf(), random->activeSelf(), textBtn->activeSelf(),
                nextText->activeSelf()};
    }
};

TEST_F(ChoisePanelFixture, TheStateRecordPicksTheButtons) {
    struct Case {
        const char* name;
        std::shared_ptr<const Panel::StateData> state;
        std::vector<bool> shown;
    };
    // The rows run in order on one panel, so each starts from the layout the previous row left.
    // The last row relies on this: it has the same kind of record as "only next", which gives
    // true, true, false, false, true, but it runs right after "only continue" and so ends with
    // false.
    for (const Case& c : std::vector<Case>{
             {"same or random", std::make_shared<Panel::LoadSameOrRandomBtnsStateData>(LogicGameType::Pipes),
              {true, true, true, false, true}},
             {"only next", std::make_shared<Panel::OnlyNextBtnStateData>(LogicGameType::Pipes),
              {true, true, false, false, true}},
             {"plain kind", std::make_shared<Panel::ExistLogicGameStateData>(LogicGameType::Pipes),
              {true, true, false, false, true}},
             {"none", nullptr, {false, false, false, false, true}},
             {"only continue", std::make_shared<Panel::OnlyContinueBtnStateData>(), {false, false, false, true, false}},
             // Only the continue layout hides the next-level text; nothing shows it again.
             {"only next after continue", std::make_shared<Panel::OnlyNextBtnStateData>(LogicGameType::Pipes),
              {true, true, false, false, false}},
         }) {
        SCOPED_TRACE(c.name);
        // The callback is empty because this test taps nothing.
        panel->Setup(c.state, {});
        EXPECT_EQ(Shown(), c.shown);
    }
    // The last row was set up for Pipes, so the label must hold the key of the Pipes entry, and
    // the picture its sprite.
    EXPECT_EQ(label->text(), "kPipesName");
    EXPECT_EQ(picture->sprite(), pipesSprite);
}

TEST_F(ChoisePanelFixture, AKindWithoutAnEntryShowsTheDummyAndEveryTapIsReported) {
    std::vector<Panel::BtnType> taps;
    // The config has no Maze entry, which forces the dummy. The lambda keeps a reference to taps,
    // so taps must outlive the handler calls below.
    panel->Setup(std::make_shared<Panel::OnlyNextBtnStateData>(LogicGameType::Maze),
                 [&](Panel::BtnType t) { taps.push_back(t); });
    // One Setup with a missing entry logs exactly one message.
    EXPECT_EQ(host.LogCount("Choise button data is not present in _choiseLogicGameButtonsDataDictionary"), 1u);
    EXPECT_EQ(label->text(), "kDummy");
    EXPECT_EQ(picture->sprite(), dummySprite);
    // The handlers are called directly, not through touches, so the random and text taps are
    // reported even though this layout hides both of those buttons. The same-or-next handler is
    // called twice to show that a repeated tap is reported again and not swallowed.
    panel->LoadSameOrNextLogicGameTypeBtnTapped();
    panel->LoadSameOrNextLogicGameTypeBtnTapped();
    panel->LoadRandomLogicGameTypeBtnTapped();
    panel->TextBtnTapped();
    EXPECT_EQ(taps, (std::vector<Panel::BtnType>{Panel::BtnType::LoadSameOrNext, Panel::BtnType::LoadSameOrNext,
                                                 Panel::BtnType::LoadRandom, Panel::BtnType::Text}));
}

}  // namespace
