#pragma once
// Where the app's files live on the device.

#include <string>

namespace Kestrova::Runtime::Utils {

class FilePathsHelper {
  public:
    // The Android activity's files directory through the platform bridge. Where the bridge fails
    // or does not exist (every desktop build), logs the reason as a warning and gives the
    // persistent data directory.
    static std::string GetAndroidFilesDirectoryPath();
};

}  // namespace Kestrova::Runtime::Utils
