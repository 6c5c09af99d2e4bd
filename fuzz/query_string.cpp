// Query strings of opened links and their percent escapes.

#include "core/utils/http_utils.h"
#include "fuzz/fuzz_support.h"

using Kestrova::Runtime::Utils::HttpUtils;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    (void)HttpUtils::ParseQueryString(text);
    // The flag is handed over but not read afterwards: no result is checked here, so only a
    // failure inside the calls ends the run.
    bool wellFormed = false;
    (void)HttpUtils::UnescapeDataString(text, &wellFormed);
    return 0;
}
