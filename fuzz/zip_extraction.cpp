// A downloaded archive extracted beside itself, as the game unpacks downloads; what it wrote is
// then cleared for the next run.

#include <atomic>

#include "core/services/archive_service.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    // Tighter than the game's defaults so that a run never writes much to the disk.
    Kestrova::Runtime::Services::ZipLimits limits;
    limits.maxTotalBytes = 32ull << 20;
    limits.maxEntryBytes = 16ull << 20;
    Kestrova::Runtime::Services::ArchiveService::SetLimits(limits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::Host().dataDir() / "unzip";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::filesystem::path archive = fuzz::WriteDataFile("unzip/download.zip", data, size);
    auto done = std::make_shared<std::atomic<bool>>(false);
    Kestrova::Runtime::Services::ArchiveService::ExtractZipFile(archive.string(), [done](bool) { *done = true; });
    fuzz::Host().StepUntil([&] { return done->load(); }, 1 << 30);
    return 0;
}
