#pragma once
// Adapts a comparison function (negative, zero or positive) to a comparer object, callable as
// compare(x, y) wherever a three-way comparison function is taken.

#include <functional>
#include <utility>

#include "engine/core/log.h"

namespace Kestrova::Runtime::Extensions {

template <class T>
class ComparisonComparer {
  public:
    using Comparison = std::function<int(const T&, const T&)>;

    // A missing function logs an error; every comparison then answers 0.
    explicit ComparisonComparer(Comparison comparison) : comparison_(std::move(comparison)) {
        if (!comparison_)
            engine::Log::Error(
                "ComparisonComparer : The argument comparison is missing; every comparison answers "
                "0");
    }

    int Compare(const T& x, const T& y) const { return comparison_ ? comparison_(x, y) : 0; }
    int operator()(const T& x, const T& y) const { return Compare(x, y); }

  private:
    const Comparison comparison_;
};

}  // namespace Kestrova::Runtime::Extensions
