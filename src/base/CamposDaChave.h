#pragma once

#include <array>
#include <cstddef>

// A product's key is four fields: finish, code, colour and package, in the index's order. Here,
// below every layer, so that the product table and the scratch records that hold keys without
// it count the same fields.
inline constexpr std::size_t kCamposDaChave = 4;

// One value for each field of a key, in the index's order.
template <class T>
using CamposDaChave = std::array<T, kCamposDaChave>;
