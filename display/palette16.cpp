// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/palette16.h"

namespace display {

// Derives colours from the index bits, keeping no state; two greys are special cases.
forms::Rgb Palette16(std::int16_t index)
{
    const int i = index & 15;
    // The bit rule below would make 7 the same grey as 8, and 8 black.
    if (i == 7)
        return {192, 192, 192};
    if (i == 8)
        return {128, 128, 128};
    const std::uint8_t level = i > 8 ? 255 : 128;
    // Index 12 leaves bits 4 at level 255: {255, 0, 0}.
    const int bits = i > 8 ? i - 8 : i;
    return {static_cast<std::uint8_t>(bits & 4 ? level : 0), static_cast<std::uint8_t>(bits & 2 ? level : 0),
            static_cast<std::uint8_t>(bits & 1 ? level : 0)};
}

} // namespace display
