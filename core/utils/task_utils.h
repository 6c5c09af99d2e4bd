#pragma once
// The name of the method a callback invokes.

#include <string_view>

namespace Kestrova {

class TaskUtils {
public:
    // The plain name of the function or method `method` points to, without its class or
    // namespace: "Reverse" for &Runtime::Utils::StringsHelper::Reverse. Known at compile time.
    template <auto method>
    static constexpr std::string_view GetFunctionName() {
        return NameFromSignature(__PRETTY_FUNCTION__);
    }

private:
    // Reads the name from this compiler's text of the instantiation, "... [method = &A::B::Name]"
    // (or "...; " after it).
    static constexpr std::string_view NameFromSignature(std::string_view signature) {
        constexpr std::string_view key = "method = ";
        const size_t at = signature.find(key);
        if (at == std::string_view::npos) return {};
        std::string_view name = signature.substr(at + key.size());
        name = name.substr(0, name.find_first_of(";]"));
        if (!name.empty() && name.front() == '&') name.remove_prefix(1);
        // The last qualifier outside template arguments ends the scope.
        int depth = 0;
        size_t start = 0;
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '<') ++depth;
            if (name[i] == '>') --depth;
            if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
        }
        return name.substr(start);
    }
};

}  // namespace Kestrova
