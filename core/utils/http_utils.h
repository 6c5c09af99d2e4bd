#pragma once
// Query parameters of a URL or link, and percent-decoding.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Kestrova::Runtime::Utils {

class HttpUtils {
  public:
    using QueryParameters = nlohmann::ordered_map<std::string, std::string>;

    // Every "?name=value" or "&name=value" (name: no '&' or '='; value: no '&', '=' or '#'),
    // percent-decoded, in the order found. A repeated name keeps its first value (warning).
    static QueryParameters ParseQueryString(std::string_view uri);

    // "%xx" escapes to bytes; '+' stays '+'. A malformed escape, or escapes that do not form UTF-8,
    // stay as written; `wellFormed` (when given) tells whether none did.
    static std::string UnescapeDataString(std::string_view text, bool* wellFormed = nullptr);
};

}  // namespace Kestrova::Runtime::Utils
