#pragma once
// The result type of every fallible operation in the tree, the device libraries and the application
// (its window layer included) alike: a value or an error, never an exception. tl::expected rather
// than std::expected so that the fuzz build (clang 14) compiles the same code.

#include <tl/expected.hpp>

namespace brinvex {

template <class T, class E>
using Result = tl::expected<T, E>;

using tl::make_unexpected;
using tl::unexpected;

}  // namespace brinvex
