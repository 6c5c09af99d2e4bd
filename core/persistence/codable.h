#pragma once
// Objects that encode themselves as text, and lists of them in a parsed JSON object.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Kestrova::Runtime::Utils {

template <class T>
class ICodable {
public:
    virtual ~ICodable() = default;
    virtual std::string EncodeData() const = 0;
    // Decodes the text into this object (usually an empty template) and tells whether it describes
    // a record. nullopt stands for no text at all, as for a missing file.
    virtual bool DecodeData(const std::optional<std::string>& encodedDataString) = 0;

protected:
    ICodable() = default;
    ICodable(const ICodable&) = default;
    ICodable(ICodable&&) = default;
    ICodable& operator=(const ICodable&) = default;
    ICodable& operator=(ICodable&&) = default;
};

namespace detail {
// Logs that the value under `key` is not a list of strings.
void LogNotAStringList(std::string_view key);
}  // namespace detail

class CodingHelper {
public:
    // Each item's EncodeData, in order.
    template <class T>
    static std::vector<std::string> EncodeItemsArray(const std::vector<T>& items) {
        std::vector<std::string> out;
        out.reserve(items.size());
        for (const T& item : items) out.push_back(item.EncodeData());
        return out;
    }

    // The items decoded from the array of strings under `key` (null elements decode from no text);
    // elements that give no record are left out. nullopt when the key is missing, and with an error
    // logged when the value is not an array of strings or null.
    template <class T>
    static std::optional<std::vector<T>> DecodeItemsFromDict(const nlohmann::json& dictionary, std::string_view key) {
        static_assert(std::is_base_of_v<ICodable<T>, T>, "items implement ICodable");
        if (!dictionary.is_object()) return std::nullopt;
        auto it = dictionary.find(key);
        if (it == dictionary.end()) return std::nullopt;
        if (!it->is_array()) {
            detail::LogNotAStringList(key);
            return std::nullopt;
        }
        for (const auto& element : *it) {
            if (!element.is_string() && !element.is_null()) {
                detail::LogNotAStringList(key);
                return std::nullopt;
            }
        }
        std::vector<T> out;
        for (const auto& element : *it) {
            T item{};
            std::optional<std::string> text;
            if (element.is_string()) text = element.template get<std::string>();
            if (item.DecodeData(text)) out.push_back(std::move(item));
        }
        return out;
    }

    // Same, as a list that is empty when nothing could be read.
    template <class T>
    static std::vector<T> DecodeListFromDict(const nlohmann::json& dictionary, std::string_view key) {
        auto items = DecodeItemsFromDict<T>(dictionary, key);
        return items ? std::move(*items) : std::vector<T>{};
    }
};

}  // namespace Kestrova::Runtime::Utils
