#pragma once
// Stateless helpers on dates, lists, rectangles and futures.

#include <chrono>
#include <random>
#include <utility>

#include "core/ads/task.h"
#include "core/utils/date_time.h"
#include "engine/core/engine.h"

namespace Kestrova::Runtime::Extensions {

class DateTimeExtensions {
public:
    // Midnight of the same day, unspecified in kind.
    static DateTime GetFlooredTimeToDays(const DateTime& dateTime);
};

class ListExtensions {
public:
    // Fisher-Yates from the end with the shared generator (clock-seeded once). Main thread.
    template <class List>
    static void Shuffle(List& list) {
        Shuffle(list, [](int n) { return std::uniform_int_distribution<int>(0, n - 1)(RandomGenerator()); });
    }
    // Same with `nextIndex(n)` drawing in [0, n).
    template <class List, class NextIndex>
    static void Shuffle(List& list, NextIndex&& nextIndex) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = nextIndex(n);
            --n;
            auto saved = std::move(list[static_cast<size_t>(k)]);
            list[static_cast<size_t>(k)] = std::move(list[static_cast<size_t>(n)]);
            list[static_cast<size_t>(n)] = std::move(saved);
        }
    }

    // Index of an element for which compare(element, item) is 0, or the bitwise complement of
    // the index where item would be inserted. The list is sorted consistently with compare.
    template <class List, class T, class Compare>
    static int BinarySearch(const List& list, const T& item, Compare compare) {
        return Search(list, [&](const auto& element) { return compare(element, item); });
    }
    // The same, driven by compare(element): negative before the target, 0 on it, positive after.
    template <class List, class KeyCompare>
    static int BinarySearch(const List& list, KeyCompare compare) {
        return Search(list, compare);
    }

    static std::mt19937& RandomGenerator();

private:
    template <class List, class KeyCompare>
    static int Search(const List& list, KeyCompare&& compare) {
        int lo = 0, hi = static_cast<int>(list.size()) - 1;
        while (lo <= hi) {
            int mid = lo + ((hi - lo) >> 1);
            int c = compare(list[static_cast<size_t>(mid)]);
            if (c == 0) return mid;
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return ~lo;
    }
};

class RectExtensions {
public:
    // Touching edges count as overlapping.
    static bool OverlapsRect(const engine::Rect& rect, const engine::Rect& otherRect);
    // Strict at the maximum edges, so a rectangle does not contain itself.
    static bool FullyContainsRect(const engine::Rect& rect, const engine::Rect& otherRect);
};

class TaskExtensions {
public:
    // A routine that waits a frame at a time until the task has completed; a faulted task's error
    // is logged and ends the routine.
    template <class T>
    static engine::Routine AsIEnumerator(Task<T> task) {
        while (!task.IsCompleted()) co_await engine::NextFrame{};
        if (task.IsFaulted()) LogFailure(task.Error().c_str());
    }

private:
    static void LogFailure(const char* what);
};

}  // namespace Kestrova::Runtime::Extensions
