// Number, boolean, date, version, colour and number-list text, as read from files and remote
// values; the first byte picks the separator of the number list.

#include "core/utils/platform_semantics.h"
#include "core/utils/strings_helper.h"
#include "fuzz/fuzz_support.h"
#include "shell/core/app_config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is nothing to pick from, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    int32_t i32 = 0;
    int64_t i64 = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    // Each value is written back as text only when its parse succeeded; otherwise the variable
    // holds no parsed number worth formatting.
    if (Kestrova::TryParseInt32(text, i32)) (void)Kestrova::ToInvariantString(i32);
    (void)Kestrova::TryParseInt64(text, i64);
    if (Kestrova::TryParseFloat(text, f)) (void)Kestrova::ToInvariantString(f);
    if (Kestrova::TryParseDouble(text, d)) {
        (void)Kestrova::ToInvariantString(d);
        (void)Kestrova::TryRoundToInt32(d, i32);
    }
    (void)Kestrova::TryParseBool(text, b);
    Kestrova::DateTime date;
    if (Kestrova::TryParseInvariantDateTime(text, date)) (void)Kestrova::FormatInvariantDateTime(date);
    engine::Color color;
    (void)Shell::TryParseHtmlColor(std::string(text), color);
    (void)Kestrova::Utf16Length(text);
    (void)Kestrova::Utf16Substring(text, data[0] % 8, data[0] / 8);
    // Must keep eight entries, because the index is data[0] % 8. The same byte also feeds the
    // substring call above: 26 gives 26 % 8 = 2 and 26 / 8 = 3, so the separator is a space and
    // the substring arguments are 2 and 3.
    const char separators[] = {',', ';', ' ', '-', '|', '.', ':', '/'};
    using Kestrova::Runtime::Utils::StringsHelper;
    (void)StringsHelper::GetIntListFromConcatenatedString(text, std::string_view(&separators[data[0] % 8], 1));
    (void)StringsHelper::VersionIsGreaterOrEqual(text, "1.2.3");
    (void)StringsHelper::Reverse(text);
    return 0;
}
