// The progress and player files; the first byte picks which.

#include "fuzz/fuzz_support.h"
#include "shell/core/progress_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    // Bit 0 decides: the character '1' (0x31) reads the rest as player data, '0' (0x30) as game
    // progress. Only what decoded is encoded again, and that second text is not compared with the
    // input.
    if (data[0] & 1) {
        if (auto player = Shell::PlayerData::DecodeJsonAndGenerateGameData(text))
            (void)player->GenerateJsonAndEncodeData();
    } else if (auto progress = Shell::GameProgressData::DecodeJsonAndGenerateGameData(text)) {
        (void)progress->GenerateJsonAndEncodeData();
    }
    return 0;
}
