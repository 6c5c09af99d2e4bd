#pragma once
// How bools and date-times are kept in the preference store. The setters do not flush.

#include <string_view>

#include "core/utils/date_time.h"

namespace Kestrova::Runtime::Utils {

class PlayerPrefsHelper {
public:
    // Stored as the integer 1 or 0; reads as true only at 1.
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue);

    // Stored as "MM/dd/yyyy HH:mm:ss"; milliseconds and the kind are not kept. A missing key or an
    // empty text gives the default, and so does a text that does not parse (with a warning).
    static void SetDateTime(std::string_view key, const DateTime& value);
    static DateTime GetDateTime(std::string_view key, const DateTime& defaultValue);
};

}  // namespace Kestrova::Runtime::Utils
