#pragma once
// A priority queue kept as a binary min-heap in a growable array: the root is a least element.
//
// Elements order by `a.CompareTo(b)` (negative, zero or positive) when T has it, else by <=>.
// Contains and Remove match by ==. Equal elements leave in no guaranteed order.

#include <compare>
#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace Kestrova::Runtime::Data {

namespace detail {
template <class T>
int CompareTo(const T& a, const T& b) {
    if constexpr (requires {
                      { a.CompareTo(b) } -> std::convertible_to<int>;
                  }) {
        return a.CompareTo(b);
    } else {
        auto c = a <=> b;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
}
}  // namespace detail

template <class T>
class HeapQueue {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }

    // A least element; on an empty queue an error and a default value.
    const T& First() const requires std::default_initializable<T> {
        static const T empty{};
        if (items_.empty()) {
            ReportEmpty("First");
            return empty;
        }
        return items_[0];
    }
    const T& Peek() const requires std::default_initializable<T> { return First(); }
    // False, leaving `out` unchanged, when empty.
    bool TryPeek(T& out) const {
        if (items_.empty()) return false;
        out = items_[0];
        return true;
    }

    void Push(T item) {
        items_.push_back(std::move(item));
        SiftUp(items_.size() - 1);
    }

    // Removes and returns a least element; on an empty queue an error and a default value.
    T Pop() requires std::default_initializable<T> {
        T out{};
        if (!TryPop(out)) ReportEmpty("Pop");
        return out;
    }
    bool TryPop(T& out) {
        if (items_.empty()) return false;
        out = std::move(items_[0]);
        RemoveAt(0);
        return true;
    }

    bool Contains(const T& item) const {
        for (const T& e : items_)
            if (e == item) return true;
        return false;
    }

    // Removes the first element in storage order that equals `item`; true when one was there.
    bool Remove(const T& item) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == item) {
                RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    void Clear() { items_.clear(); }

    // The heap array, root first.
    const std::vector<T>& Items() const { return items_; }

  private:
    static size_t ParentIndex(size_t i) { return (i - 1) / 2; }
    static size_t LeftChildIndex(size_t i) { return 2 * i + 1; }
    static size_t RightChildIndex(size_t i) { return 2 * i + 2; }
    bool HasParent(size_t i) const { return i > 0 && i < items_.size(); }
    bool HasLeftChild(size_t i) const { return LeftChildIndex(i) < items_.size(); }
    bool HasRightChild(size_t i) const { return RightChildIndex(i) < items_.size(); }
    void Swap(size_t i, size_t j) { std::swap(items_[i], items_[j]); }

    // Moves the last element into slot i and restores the order around it.
    void RemoveAt(size_t i) {
        size_t last = items_.size() - 1;
        if (i != last) items_[i] = std::move(items_[last]);
        items_.pop_back();
        if (i >= items_.size()) return;
        if (HasParent(i) && detail::CompareTo(items_[ParentIndex(i)], items_[i]) > 0) {
            SiftUp(i);
        } else {
            SiftDown(i);
        }
    }

    void SiftUp(size_t i) {
        while (HasParent(i)) {
            size_t p = ParentIndex(i);
            if (detail::CompareTo(items_[p], items_[i]) <= 0) break;
            Swap(p, i);
            i = p;
        }
    }

    void SiftDown(size_t i) {
        while (HasLeftChild(i)) {
            size_t c = LeftChildIndex(i);
            if (HasRightChild(i) && detail::CompareTo(items_[RightChildIndex(i)], items_[c]) < 0) {
                c = RightChildIndex(i);
            }
            if (detail::CompareTo(items_[i], items_[c]) < 0) break;
            Swap(i, c);
            i = c;
        }
    }

    static void ReportEmpty(const char* operation) {
        engine::Log::Error(engine::Format("HeapQueue : {0} on an empty queue", operation));
    }

    std::vector<T> items_;
};

}  // namespace Kestrova::Runtime::Data
