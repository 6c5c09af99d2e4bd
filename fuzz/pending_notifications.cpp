// The pending notifications file, read at start, then one more notification scheduled.

#include "fuzz/fuzz_support.h"
#include "shell/core/local_notifications.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = Shell::GameNotificationsManager::FilePath();
    std::filesystem::create_directories(path.parent_path());
    // The file has to be in its place before Initialize below, and its folder before the file, so
    // that the manager starts from the input's list.
    fuzz::WriteDataFile(path.filename().string(), data, size);
    Shell::GameNotificationsManager manager;
    manager.Initialize({});
    auto scheduled = manager.ScheduleNotification(manager.CreateNotification());
    if (scheduled && scheduled->notification->id) {
        const int id = *scheduled->notification->id;
        // The entry just scheduled is taken to be the last of the list and is skipped by address;
        // an earlier entry with its id stops the run.
        for (const auto& n : manager.pendingNotifications())
            if (&n != &manager.pendingNotifications().back() && n.id == id) __builtin_trap();  // ids stay unique
        manager.CancelNotification(id);
    }
    return 0;
}
