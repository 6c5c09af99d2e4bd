#pragma once
// Ids of the local notifications: 1 to INT_MAX, then 1 again, never one still pending.

#include <limits>
#include <unordered_set>

namespace Shell {

inline int NotificationIdAfter(int id) { return id >= std::numeric_limits<int>::max() || id < 1 ? 1 : id + 1; }

// The first id from `next` on that no entry of `pending` holds (entries carry an optional `id`).
// One pass over `pending` however many ids are passed over, which only happens after a wrap.
template <class Pending>
int FirstFreeNotificationId(int next, const Pending& pending) {
    std::unordered_set<int> taken;
    for (const auto& n : pending)
        if (n.id) taken.insert(*n.id);
    while (taken.count(next)) next = NotificationIdAfter(next);
    return next;
}

}  // namespace Shell
