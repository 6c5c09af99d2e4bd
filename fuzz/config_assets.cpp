// Configuration assets: the first byte picks the type, the rest is the asset's JSON, converted as
// the resource catalogue converts a configuration (from_json, a thrown error refusing the asset).

#include <functional>
#include <nlohmann/json.hpp>

#include "contract/debug/dummy_logic_game_sc.h"
#include "contract/records.h"
#include "core/ads/mopub_config.h"
#include "core/localization/languages_config.h"
#include "core/services/game_advert_config.h"
#include "core/sound/sound_config.h"
#include "core/utils/data_records.h"
#include "fuzz/fuzz_support.h"
#include "pollund/memory/memory_board.h"
#include "pollund/pipes/pipes_tiles.h"
#include "shell/core/ad_placements_config.h"
#include "shell/core/app_config.h"
#include "shell/core/localization_manager.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/notifications.h"
#include "shell/core/ranks_config.h"
#include "shell/screens/game_texts.h"

namespace {

// The converted value is thrown away; what counts is whether from_json gets through. An exception
// derived from std::exception is an accepted refusal, while a crash or anything else thrown still
// ends the run. The unqualified call lets argument-dependent lookup find the from_json that
// belongs to T.
template <class T>
void Convert(const nlohmann::json& j) {
    T value;
    try {
        from_json(j, value);
    } catch (const std::exception&) {
    }
}

using Converter = void (*)(const nlohmann::json&);
// The position in this table is what the first input byte selects, so adding, removing or moving a
// row changes which type a stored input reaches.
const Converter kConverters[] = {
    Convert<Shell::AppConfigData>,
    Convert<Shell::AppCommonConfigData>,
    Convert<Shell::ThemesConfig>,
    Convert<Shell::DebugConfig>,
    Convert<Shell::LogicGamePropertiesConfigData>,
    Convert<Shell::RanksConfig>,
    Convert<Shell::AdPlacementsConfig>,
    Convert<Shell::NotificationsConfigData>,
    Convert<Shell::OldGameConfigData>,
    Convert<Shell::SplitedByGoodAndBadGamesGameConfigData>,
    Convert<Shell::ExternalLogicGameDatasContainer>,
    Convert<Shell::RuWordEndingMaker>,
    Convert<Shell::LocalizationTextDataConfig>,
    Convert<Kestrova::CommonLogicGameTypeData>,
    Convert<Kestrova::BaseLevelsConfig>,
    Convert<Kestrova::MemoryLevelsConfig>,
    Convert<Kestrova::Runtime::Localization::LanguagesConfig>,
    Convert<Kestrova::Runtime::Managers::Ads::MoPubConfig>,
    Convert<Dovuzeda::DevaDuv::GameAdvertConfig>,
    Convert<Rezuvoro::Managers::Sounds::SoundConfig>,
    Convert<Kestrova::Runtime::Data::SerializableDate>,
    Convert<Kestrova::Runtime::Data::Margin>,
    Convert<Shell::YouAreSmarterThenPlayersConfig>,
};
// Taken from the table, so a new row comes into play without another edit.
constexpr size_t kCount = sizeof(kConverters) / sizeof(kConverters[0]);

}  // namespace

// Makes the shared engine before the first input, so its set-up is not part of any input's run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // With exceptions switched off, malformed text comes back as a discarded value instead of
    // throwing.
    nlohmann::json j = nlohmann::json::parse(fuzz::Text(data + 1, size - 1), nullptr, false);
    if (j.is_discarded()) return 0;
    // The table has 23 rows, so byte 25 gives index 2, ThemesConfig.
    kConverters[data[0] % kCount](j);
    // Depends on the JSON's content and not on the first byte, so it can follow any converter.
    // FromJson is handed text, hence the dump, and nothing here catches what it throws.
    if (j.is_object() && j.contains("tileConfigs")) (void)Kestrova::Pipes::TilesConfig::FromJson(j.dump());
    return 0;
}
