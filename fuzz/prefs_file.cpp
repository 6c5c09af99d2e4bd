// The preference file, read as the game reads it at start, then written back and read again.

#include "engine/platform/prefs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::WriteDataFile("fuzz_prefs.json", data, size);
    engine::FilePrefStore store(path);
    for (const char* key : {"a", "Settings", "LanguageKey", "kStringsAreValid"}) {
        (void)store.GetInt(key, 1);
        (void)store.GetFloat(key, 1);
        (void)store.GetString(key, "x");
    }
    store.SetInt("fuzz", 1);
    store.Save();
    engine::FilePrefStore again(path);
    return again.GetInt("fuzz") == 1 ? 0 : (__builtin_trap(), 0);
}
