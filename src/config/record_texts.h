#pragma once

// The record's texts per add-on, generated beside the record from its fields
// (cmake/Record.cmake): nothing here is written by hand.

#include <array>
#include <cstddef>

#include "platform/languages.h"

using platform::LocalisedText;

inline constexpr std::size_t kAddOnCount = 4;

// The description of add-on N at [N - 1], in every display language.
extern const std::array<LocalisedText, kAddOnCount> kAddOnDescriptions;
