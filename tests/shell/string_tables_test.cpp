// Every string table parses, carries its validity key, and holds every key the game uses.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/application.h"

namespace {

// Parsing runs with exceptions off, so a missing file, which leaves the text empty, or malformed
// JSON comes back as a discarded value instead of a throw. The test meets that value with its
// is_object check. UsedKeys indexes its configs by name straight away, and doing that to a
// discarded value throws a type error.
nlohmann::json ReadAsset(const std::string& relative) {
    std::ifstream in(engine::Application::AssetsPath() / relative);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// Keys the code asks for by name, plus those the configuration assets name.
std::set<std::string> UsedKeys() {
    // Keys are compared character for character, so the brackets in "[kLevel]" and the colon in
    // "kVersion:" further down belong to the names. The set merges repeats, so a key may be listed
    // here and also come from a config.
    std::set<std::string> keys = {"kStringsAreValid", "kOk", "kNextLevel", "kSupport", "kLevels", "[kLevel]",
                                  "kLevelsCompleted", "kPrivacyPolicyTitle", "kPrivacyPolicyText", "kAccept",
                                  "kPrivacyPolicy", "kTermsOfUse", "kLoading", "kLanguage", "kThemeDefault",
                                  "kThemeDark"};
    // The shell's popups.
    for (const char* key : {"kYes", "kNo", "kDidYouLikeGame", "kWantToResetYourProgress", "kWantToGoToNextLevel",
                            "kSignInPopupMessage", "kSignIn", "kError", "kNoInternetMessage", "kOops",
                            "kSkipLevelError", "kMessage", "kWatchTheAd", "kPause", "kSounds", "kMusic",
                            "kVibration", "kMainMenu", "kContinue", "kRules", "kAllLevelsCompleteTitle",
                            "kAllLevelsCompleteMessage", "kWriteUs"})
        keys.insert(key);
    // The settings screen.
    for (const char* key : {"kSettings", "kBack", "kAbout", "kRateApp", "kSocialPageOne", "kSocialPageTwo", "kWebSite",
                            "kVersion:", "kGameTitle", "kContactUs"})
        keys.insert(key);
    nlohmann::json ranks = ReadAsset("Ranks/RanksConfig.json");
    // The key is built from the numeric id, not from the rank's place in the list: id 4 asks for
    // "kRankId4".
    for (const auto& rank : ranks["ranksList"]) keys.insert("kRankId" + std::to_string(rank["id"].get<int>()));
    nlohmann::json notifications = ReadAsset("Configs/NotificationsConfigData.json");
    for (const auto& n : notifications["_notificationDatas"])
        for (const auto& key : n["_bodyTextLocalizationKeys"]) keys.insert(key.get<std::string>());
    // The game screen: the rules the Question button shows, the formatter's words, the like bubble.
    nlohmann::json rules = ReadAsset("Configs/LogicGameRulesConfig.json");
    // Only the rule side of each pair matters; a rule holds a list of text objects, and the key
    // sits one level deeper in each. The dummy rule is stored outside this dictionary, so it needs
    // its own loop below.
    for (const auto& [kind, rule] : rules["_rulesDictionary"].items())
        for (const auto& text : rule["_textsLocalizationKeys"]) keys.insert(text["_textLocalizationKey"].get<std::string>());
    for (const auto& text : rules["_dummyLogicGameRuleData"]["_textsLocalizationKeys"])
        keys.insert(text["_textLocalizationKey"].get<std::string>());
    // Every kind's task line; the matchstick kind has one per variant.
    nlohmann::json registry = ReadAsset("Configs/ExternalLogicGameDatasContainer.json");
    // An entry whose logicGameType is "Puzzle" asks for "kPuzzleDescription1". This loop yields
    // only the first description of a kind, so further variants have to be added by hand, as the
    // next loop does.
    for (const auto& entry : registry["externalLogicGameDatasDictionary"])
        keys.insert("k" + entry["logicGameType"].get<std::string>() + "Description1");
    for (const char* key : {"kSticksFiguresDescription2", "kSticksFiguresDescription3"}) keys.insert(key);
    nlohmann::json words = ReadAsset("Configs/LogicGamesTextFormatterConfig.json");
    for (const auto& [op, word] : words["_operationRuWordEndingMakerDictionary"].items())
        keys.insert(word["localizationKey"].get<std::string>());
    for (const char* key : {"kLikeBubble", "kThanksForLike", "kSmarterThanPlayers", "kTurns", "kNewRank"}) keys.insert(key);
    // The adverts' title.
    keys.insert("kAdvert");
    return keys;
}

}  // namespace

// The key set is built once and both languages are held to it, so a key added to one table alone
// still fails for the other. Expectations inside the loop don't stop it, so one run lists every
// missing key.
TEST(StringTables, EveryTableParsesAndHoldsEveryUsedKey) {
    const std::set<std::string> used = UsedKeys();
    ASSERT_GE(used.size(), 30u);  // ranks and notifications were found
    for (const char* table : {"Res/locData/en_strings.json", "Res/locData/ru_strings.json"}) {
        // Puts the table's path into each failure message, since the same key can be missing from
        // either language.
        SCOPED_TRACE(table);
        nlohmann::json t = ReadAsset(table);
        // Ends the whole test, not just this pass, so a first table that can't be parsed leaves
        // the second unchecked.
        ASSERT_TRUE(t.is_object());
        EXPECT_TRUE(t.contains("kStringsAreValid"));
        // Covers all entries, including those outside the used set; extra keys are allowed as long
        // as their values are strings.
        for (const auto& [key, value] : t.items()) EXPECT_TRUE(value.is_string()) << key;
        for (const std::string& key : used) EXPECT_TRUE(t.contains(key)) << key;
    }
}
