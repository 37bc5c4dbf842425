#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace platform::detail {

// The one way the boundary names its enums: each value beside its name,
// looked up both ways. Tables of plain enums list every value in order, which
// `Dense` checks at compile time, so that a value added later without its
// name fails the build rather than printing "?".
template <class Enum, std::size_t N>
struct NameTable {
    std::array<std::pair<Enum, std::string_view>, N> entries;

    constexpr std::string_view Name(Enum value) const {
        for (const auto& [v, name] : entries) {
            if (v == value) {
                return name;
            }
        }
        return "?";
    }
    constexpr bool Parse(std::string_view name, Enum& out) const {
        for (const auto& [v, n] : entries) {
            if (n == name) {
                out = v;
                return true;
            }
        }
        return false;
    }
    // Every value from the first to `last`, each once, in order.
    constexpr bool Dense(Enum last) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (entries[i].first != static_cast<Enum>(i)) {
                return false;
            }
        }
        return N == static_cast<std::size_t>(last) + 1;
    }
};

}  // namespace platform::detail
