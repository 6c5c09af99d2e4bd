// A string table, its values and their plural forms.

#include <nlohmann/json.hpp>

#include "core/localization/string_table.h"
#include "fuzz/fuzz_support.h"

using Kestrova::Runtime::Localization::StringTable;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    StringTable table;
    if (!StringTable::TryParse(text, table)) return 0;
    (void)table.IsValid();
    // Parsed a second time as plain JSON to learn the keys to look up. The false turns exceptions
    // off: malformed text gives a discarded value, which the is_object test below turns away.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return 0;
    for (const auto& item : j.items()) {
        if (auto value = table.GetLocalizedValue(item.key())) (void)StringTable::SplitForms(*value);
    }
    return 0;
}
