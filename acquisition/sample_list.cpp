// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/sample_list.h"

#include <cstdlib>

namespace acquisition {

// Values pass through list box text in both directions: Append writes with NumberToText and
// EntryValue reads back with TextToNumber, so an index out of range turns into empty text and then
// into the value 0.
std::string NumberToText(std::int32_t number)
{
    // Widening to 64 bits before negating is needed for -2147483648, whose positive counterpart
    // does not fit in 32 bits.
    if (number < 0)
        return "-" + std::to_string(-static_cast<std::int64_t>(number));
    return " " + std::to_string(number);
}

double TextToNumber(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    double value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = value * 10 + (text[pos] - '0');
    return negative ? -value : value;
}

void SampleList::Clear()
{
    listBox_.removeAllEntries();
}

void SampleList::Append(std::int16_t value)
{
    listBox_.appendEntry(NumberToText(value));
}

std::string SampleList::EntryText(std::int16_t index) const
{
    if (index < 0 || index >= listBox_.entryCount())
        return {};
    return listBox_.entryAt(index);
}

double SampleList::EntryValue(std::int16_t index) const
{
    return TextToNumber(EntryText(index));
}

int SampleList::size() const
{
    return listBox_.entryCount();
}

} // namespace acquisition
