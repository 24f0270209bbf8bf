#pragma once
// A stable merge sort that needs nothing of its comparison: the standard sorts are undefined for a
// comparison that is no strict weak order (and may read past the range), this one always finishes
// and always yields a permutation of what it was given.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace brinvex_configurator::utils {

// Sorts `items` so that an element goes before an earlier one only where goes_before(later, earlier)
// says so; elements for which it says nothing keep their order.
template <class T, class GoesBefore>
void stable_sort(std::vector<T>& items, GoesBefore goes_before) {
    const std::size_t n = items.size();
    if (n < 2) {
        return;
    }
    std::vector<T> buffer;
    buffer.reserve(n);
    // Bottom-up: merge neighbouring runs of width 1, 2, 4, ...
    for (std::size_t width = 1; width < n; width *= 2) {
        buffer.clear();
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo;
            std::size_t j = mid;
            while (i < mid && j < hi) {
                // The right run's element goes first only when it must: equal ones keep their order.
                if (goes_before(std::as_const(items[j]), std::as_const(items[i]))) {
                    buffer.push_back(std::move(items[j++]));
                } else {
                    buffer.push_back(std::move(items[i++]));
                }
            }
            for (; i < mid; ++i) {
                buffer.push_back(std::move(items[i]));
            }
            for (; j < hi; ++j) {
                buffer.push_back(std::move(items[j]));
            }
        }
        items.swap(buffer);
    }
}

}  // namespace brinvex_configurator::utils
