// The pipes tile configuration, then the first shipped level read through it.

#include "app/pollund_pipes_scene.h"
#include "fuzz/fuzz_support.h"
#include "pollund/pipes/pipes_tiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the level text is fetched on the first run and shared by the later ones; only the
    // tile configuration changes from run to run.
    static const std::string level = app::PollundPipesLevelsConfig()->GetLevelJson(0);
    auto config = Kestrova::Pipes::TilesConfig::FromJson(std::string(fuzz::Text(data, size)));
    if (!config) return 0;
    Kestrova::Pipes::PipesBoardState state(level, config);
    if (state.decoded()) (void)state.EncodeData();
    for (const auto& tile : config->_tileConfigs) {
        (void)config->GetTileConfigByPipeType(tile->pipeType());
        // The rotations looked up are the tile's own, so every search is for a value its data
        // contains.
        for (const auto& d : tile->GetTileDatas()) (void)tile->FindByRotation(d.zRotationValue);
    }
    return 0;
}
