#include "core/services/file_paths_helper.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace Kestrova::Runtime::Utils {

std::string FilePathsHelper::GetAndroidFilesDirectoryPath() {
    // This build has no bridge to the Android side: every platform takes the fallback.
    engine::Log::Warning(
        "FilePathsHelper : The Android platform bridge is not available on this platform; "
        "using the persistent data directory");
    return engine::Application::PersistentDataPath().string();
}

}  // namespace Kestrova::Runtime::Utils
