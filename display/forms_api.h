// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// What the shared operations need of the window's controls, with no toolkit
// types in sight: acquisition and drawing code act on these, the toolkit's
// controls (display/forms.h) implement them, and tests can stand in for them.
// Texts are UTF-8.
namespace forms {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A list box: text entries in order of arrival, index 0 at the top.
class ListBoxControl {
public:
    virtual ~ListBoxControl() = default;
    virtual void removeAllEntries() = 0;
    virtual void appendEntry(const std::string& text) = 0;
    virtual int entryCount() const = 0;
    // Only called with 0 <= index < entryCount().
    virtual std::string entryAt(int index) const = 0;
};

// A label or text box whose text an operation reads or writes.
class TextControl {
public:
    virtual ~TextControl() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

// A text box whose text colour an operation sets (the analyser's note boxes).
class TextColourControl {
public:
    virtual ~TextColourControl() = default;
    virtual void setTextColour(Rgb colour) = 0;
};

// A colour swatch.
class FillColourControl {
public:
    virtual ~FillColourControl() = default;
    virtual void setFillColour(Rgb colour) = 0;
};

// A scroll bar whose value an operation reads.
class ValueControl {
public:
    virtual ~ValueControl() = default;
    virtual std::int16_t value() const = 0;
};

// The modal message box: returns once the user has closed it.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
};

// Shows the user that the window is busy (a capture blocks it).
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
};

// Keeps the window marked busy for a scope.
class BusyScope {
public:
    explicit BusyScope(BusyIndicator& indicator) : indicator_(indicator) { indicator_.beginBusy(); }
    ~BusyScope() { indicator_.endBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyIndicator& indicator_;
};

// A picture box drawn on in pixels: origin top left, y downward. Drawn lines
// stay until ClearDrawing; the static grid and labels are never erased.
class PlotSurface {
public:
    virtual ~PlotSurface() = default;
    virtual void ClearDrawing() = 0;
    virtual void SetLineWidth(std::int16_t pixels) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2, Rgb colour) = 0;
};

} // namespace forms
