// The remote values file, each value then read as the typed reads of the remote configuration do.

#include "core/cloud/desktop_cloud_sdk.h"
#include "core/utils/platform_semantics.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto values =
        Rezuvoro::Managers::ZubFirebase::DesktopCloudSdk::ParseRemoteValues(fuzz::Text(data, size), "fuzz");
    if (!values) return 0;
    for (const auto& entry : *values) {
        int32_t i = 0;
        float f = 0;
        bool b = false;
        (void)Kestrova::TryParseInt32(entry.second, i);
        (void)Kestrova::TryParseFloat(entry.second, f);
        (void)Kestrova::TryParseBool(entry.second, b);
    }
    return 0;
}
