// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "display/forms_api.h"

namespace acquisition {

// " 37" for 37, " 0" for 0, "-1" for -1: the text every list entry and the
// analyser's factor labels are written in.
std::string NumberToText(std::int32_t number);

// Leading blanks skipped, an optional "-", then digits up to the first
// non-digit; no digits gives 0. Inverse of NumberToText.
double TextToNumber(const std::string& text);

// The received values behind one list box. The list box itself is the only
// store: entries are written to it as text and read back from it.
class SampleList {
public:
    explicit SampleList(forms::ListBoxControl& listBox) : listBox_(listBox) {}

    void Clear();
    void Append(std::int16_t value);
    // The empty text at or past the end (and for a negative index).
    std::string EntryText(std::int16_t index) const;
    double EntryValue(std::int16_t index) const;
    int size() const;

private:
    forms::ListBoxControl& listBox_;
};

} // namespace acquisition
