#pragma once
// Unzipping on a worker thread, with the result handed back to the main thread.

#include <cstdint>
#include <functional>
#include <string>

namespace Kestrova::Runtime::Services {

// What an archive may hold; larger ones are refused before or while they are written.
struct ZipLimits {
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxEntryBytes = 512ull << 20;
    std::uint64_t maxTotalBytes = 1ull << 30;
    // Uncompressed to compressed size, checked for entries of more than ratioFloorBytes.
    std::uint64_t maxRatio = 200;
    std::uint64_t ratioFloorBytes = 1ull << 20;
};

class ArchiveService {
  public:
    // Extracts the archive into the directory that holds it, on a thread of its own, and returns
    // at once; a "__MACOSX" folder left in that directory is then deleted. The callback runs on
    // the main thread, in the main-thread queue's next pass: true on success, false after logging
    // "Unzip exception: <reason>". An archive with an entry that would land outside the
    // directory (an absolute path, a ".." part, a link, or a path through an existing link) is
    // refused before anything is written. So is one beyond the limits (by what its entries claim,
    // and by what they turn out to hold as they are read): entries are extracted into a hidden
    // temporary folder beside the archive and moved into place only when every one succeeded, so
    // a refused archive leaves the directory as it was.
    static void ExtractZipFile(std::string archiveFilenameIn, std::function<void(bool)> callback);

    // Applies to extractions started afterwards.
    static void SetLimits(const ZipLimits& limits);
    static ZipLimits Limits();
};

}  // namespace Kestrova::Runtime::Services
