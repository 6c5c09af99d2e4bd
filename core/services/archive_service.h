#pragma once
// Unzipping on a worker thread, with the result handed back to the main thread.

#include <functional>
#include <string>

namespace Kestrova::Runtime::Services {

class ArchiveService {
  public:
    // Extracts the archive into the directory that holds it, on a thread of its own, and returns
    // at once; a "__MACOSX" folder left in that directory is then deleted. The callback runs on
    // the main thread, in the main-thread queue's next pass: true on success, false after logging
    // "Unzip exception: <reason>". An archive with an entry that would land outside the
    // directory (an absolute path, a ".." part, a link, or a path through an existing link) is
    // refused before anything is written.
    static void ExtractZipFile(std::string archiveFilenameIn, std::function<void(bool)> callback);
};

}  // namespace Kestrova::Runtime::Services
