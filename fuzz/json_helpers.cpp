// The JSON helpers every reader uses: parsing, case-insensitive lookup, typed and strict reads,
// the shell's dictionary conversions and its JSON formatting.

#include "engine/platform/json.h"
#include "fuzz/fuzz_support.h"
#include "shell/core/dictionary_extensions.h"
#include "shell/core/utils.h"

namespace {

// Drops both the value and the result: a key of the wrong type may be refused, but reading it must
// not crash or throw.
template <class T>
void ReadAs(const nlohmann::json& j, const char* key) {
    T value{};
    (void)engine::json::Read(j, key, value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // There is no selector byte, so an empty input also reaches the two formatters, which see the
    // text before anything has checked that it is JSON.
    const std::string_view text = fuzz::Text(data, size);
    (void)Shell::Utils::FormatJson(text);
    (void)Shell::Utils::JsonPrettify(text);
    std::optional<nlohmann::json> j = engine::json::Parse(text);
    if (!j) return 0;
    if (j->is_object()) {
        for (const auto& item : j->items()) {
            // Keys pass to ReadAs as C strings, so one with an embedded zero character is cut
            // short there, while Find gets it whole.
            const std::string key = item.key();
            // Each key is read as every type in this list whatever its value is, so mismatched
            // reads are the usual case.
            ReadAs<int>(*j, key.c_str());
            ReadAs<int64_t>(*j, key.c_str());
            ReadAs<uint8_t>(*j, key.c_str());
            ReadAs<float>(*j, key.c_str());
            ReadAs<bool>(*j, key.c_str());
            ReadAs<std::string>(*j, key.c_str());
            ReadAs<std::vector<int>>(*j, key.c_str());
            (void)engine::json::Find(*j, key);
        }
    }
    // BadInteger is the one refusal accepted here; any other exception ends the run.
    try {
        (void)engine::json::GetIntegers<int>(*j);
    } catch (const engine::json::BadInteger&) {
    }
    // Parsed again because the dictionary helpers are given the ordered type. If this parser
    // refuses a text that Parse took, the result is a discarded value: the converters below still
    // receive it, but the object loop is skipped.
    const auto ordered = nlohmann::ordered_json::parse(text, nullptr, false);
    using Shell::DictionaryExtensions;
    int32_t i32 = 0;
    int64_t i64 = 0;
    bool b = false;
    (void)DictionaryExtensions::TryToInt32(ordered, i32);
    (void)DictionaryExtensions::TryToInt64(ordered, i64);
    (void)DictionaryExtensions::TryToBool(ordered, b);
    (void)DictionaryExtensions::ToText(ordered);
    if (ordered.is_object()) {
        for (const auto& item : ordered.items()) {
            (void)DictionaryExtensions::GetSafeIntValue(ordered, item.key(), 0);
            (void)DictionaryExtensions::GetSafeLongValue(ordered, item.key(), 0);
            (void)DictionaryExtensions::GetSafeBoolValue(ordered, item.key(), false);
            (void)DictionaryExtensions::GetSafeByteArrayValue(ordered, item.key());
            (void)DictionaryExtensions::GetSafeIntList(ordered, item.key());
            (void)DictionaryExtensions::GetSafeStringList(ordered, item.key());
            (void)DictionaryExtensions::GetSafeBoolList(ordered, item.key());
        }
    }
    // The JSON library's own exceptions count as a refusal to write, not as a failure.
    try {
        (void)engine::json::WriteIndented(ordered);
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
