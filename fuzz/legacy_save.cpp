// The older binary save file.

#include "fuzz/fuzz_support.h"
#include "shell/core/legacy_save.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes go in whole, so an empty input is parsed too.
    auto save = Shell::UtilityScripts::SaveSystem::ParseSaveData({data, size});
    // Both the save and its list can be absent, so each is tested first.
    if (save && save->completedLevelIds) (void)save->completedLevelIds->size();
    return 0;
}
