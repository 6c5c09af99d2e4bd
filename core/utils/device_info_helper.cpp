/*
 * Builds the product and device line from the kernel's answer to uname and a firmware file under
 * /sys. Every lookup has a fallback, so a missing file or a failed call yields a plainer text and
 * not an error.
 */
#include "core/utils/device_info_helper.h"

#include <sys/utsname.h>

#include <fstream>

#include "engine/platform/application.h"

namespace Kestrova::Runtime::Utils {

namespace {
std::string Trimmed(std::string s) {
    size_t end = s.find_last_not_of(" \t\r\n");
    // A blank string has no first character to keep; substr would throw on npos, hence the test
    // below.
    size_t begin = s.find_first_not_of(" \t\r\n");
    return begin == std::string::npos ? "" : s.substr(begin, end - begin + 1);
}
}  // namespace

std::string DeviceInfoHelper::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.release;
}

std::string DeviceInfoHelper::DeviceModel() {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string model;
    if (in) std::getline(in, model);
    model = Trimmed(model);
    // A file that will not open and a blank name both end up empty here and fall through to the
    // architecture.
    if (!model.empty()) return model;
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : "Unknown";
}

std::string DeviceInfoHelper::GetAboutDeviceString() {
    return engine::Application::ProductName() + " (" + engine::Application::Version() + ", " +
           OperatingSystem() + ", " + DeviceModel() + ")";
}

}  // namespace Kestrova::Runtime::Utils
