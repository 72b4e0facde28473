// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "display/forms_api.h"

namespace display {

// Colour index 0..15 to the palette's RGB: 1..6 switch channels at 128 (bit 0
// blue, bit 1 green, bit 2 red), 9..15 the same at 255, 0 black, 7 light grey,
// 8 grey. Indexes outside 0..15 never occur; they are taken modulo 16.
forms::Rgb Palette16(std::int16_t index);

} // namespace display
