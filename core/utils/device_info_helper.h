#pragma once
// A one-line description of the app and the device, for support messages.

#include <string>

namespace Kestrova::Runtime::Utils {

class DeviceInfoHelper {
  public:
    // "<product> (<version>, <operating system>, <device model>)".
    static std::string GetAboutDeviceString();
    // The kernel's name and release, as "Linux 6.1.0".
    static std::string OperatingSystem();
    // The machine's product name where the firmware gives one, else its architecture.
    static std::string DeviceModel();
};

}  // namespace Kestrova::Runtime::Utils
