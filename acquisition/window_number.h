// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

namespace acquisition {

// A window keeps its state numbers as doubles. Where one goes out as a 16-bit
// integer (a byte to send, a colour number, a line width) it is rounded to
// the nearest whole number, halves to even.
inline std::int16_t ToInt16(double number)
{
    return static_cast<std::int16_t>(std::nearbyint(number));
}

} // namespace acquisition
