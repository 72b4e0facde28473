// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The forms toolkit: windows with absolutely placed controls, sized in twips,
// over Qt Widgets. The two windows are built from these classes only, so they
// read as tables of controls with their handlers bound to shared operations.

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "display/forms_api.h"

namespace forms {

// Layouts are given in twips; at the design resolution 15 twips make a pixel.
inline constexpr int kTwipsPerPixel = 15;

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

int twipsToPixels(int twips);
QRect toPixels(const TwipsRect& rect);

QColor toQColor(Rgb colour);
Rgb toRgb(const QColor& colour);

// The system colours the layouts name.
QColor windowColour();     // background of text areas and plot surfaces
QColor buttonFaceColour(); // default label background
QColor light3dColour();    // light 3-D edges: the scope window's background

// Fonts the layouts name, mapped to what a Linux desktop has.
QFont defaultControlFont();            // "MS Sans Serif" 8.25 pt
QFont portNumberFont();                // "MS Sans Serif" 12 pt
QFont boldSmallFont();                 // "MS Sans Serif" 8.25 pt bold

// A program's one window. Load runs before the window is first shown, Unload
// when the user closes it; Unload never refuses and the program then ends.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(const QString& caption, int clientWidthTwips, int clientHeightTwips, const QColor& background);

    // Runs Load, then shows the window centred on its screen (the window
    // centres itself, as no window manager may be there to do it).
    void start();

    // The outer height, title bar and frame included.
    void setOuterHeightTwips(int twips);

    // The keyboard order, first to last; the first control takes the focus.
    void setKeyboardOrder(std::initializer_list<QWidget*> controls);

protected:
    virtual void Load() {}
    virtual void Unload() {}
    void closeEvent(QCloseEvent* event) override;

private:
    void centreOnScreen();
    QWidget* firstInKeyboardOrder_ = nullptr;
    bool unloaded_ = false;
};

class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(QWidget* parent, const TwipsRect& rect, const QString& caption);
    void onClick(std::function<void()> handler);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A list box: not sorted, the user can look and scroll but not edit.
class ListBox : public QListWidget, public ListBoxControl {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const TwipsRect& rect);
    void removeAllEntries() override;
    void appendEntry(const std::string& text) override;
    int entryCount() const override;
    std::string entryAt(int index) const override;
};

class Label : public QLabel, public TextControl {
    Q_OBJECT
public:
    // Without a background the label shows the button-face colour.
    Label(QWidget* parent, const TwipsRect& rect, const QString& caption,
          std::optional<QColor> background = std::nullopt);
    std::string text() const override;
    void setText(const std::string& text) override;
};

// A one-line text box the user may edit.
class TextBox : public QLineEdit, public TextControl, public TextColourControl {
    Q_OBJECT
public:
    enum class Border { Fixed, None };
    TextBox(QWidget* parent, const TwipsRect& rect, const QString& text, Border border = Border::Fixed);
    std::string text() const override;
    void setText(const std::string& text) override;
    void setTextColour(Rgb colour) override;
    QColor textColour() const;
    // The tooltip text is asked of the provider each time the tip is about to
    // show, so it tells what holds at that moment.
    void setToolTipProvider(std::function<std::string()> provider);

protected:
    bool event(QEvent* event) override;

private:
    std::function<std::string()> toolTipProvider_;
};

// A multi-line text box for free notes.
class NoteBox : public QPlainTextEdit, public TextColourControl {
    Q_OBJECT
public:
    NoteBox(QWidget* parent, const TwipsRect& rect);
    void setTextColour(Rgb colour) override;
    QColor textColour() const;
};

// A horizontal scroll bar; arrows and track move by 1. The start value
// raises no Change.
class HScrollBar : public QScrollBar, public ValueControl {
    Q_OBJECT
public:
    HScrollBar(QWidget* parent, const TwipsRect& rect, int minimum, int maximum, int startValue);
    std::int16_t value() const override;
    // Called after every change of the value, with the new value.
    void onChange(std::function<void(std::int16_t)> handler);
};

// A captioned frame; option buttons placed in it form one group.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(QWidget* parent, const TwipsRect& rect, const QString& caption);
};

// An option button drawn as a button that stays pressed while selected; the
// clicked one becomes the only selected one of its frame.
class OptionButton : public QPushButton {
    Q_OBJECT
public:
    OptionButton(Frame* frame, const TwipsRect& rect, const QString& caption, bool selected = false);
    void onClick(std::function<void()> handler);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box drawn as a toggle button: value 0 released, 1 pressed.
class ToggleButton : public QPushButton {
    Q_OBJECT
public:
    ToggleButton(QWidget* parent, const TwipsRect& rect, const QString& caption);
    std::int16_t value() const;
    // Called after the value has flipped.
    void onClick(std::function<void()> handler);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A colour swatch: rounded square, no border, solid fill.
class Shape : public QWidget, public FillColourControl {
    Q_OBJECT
public:
    Shape(QWidget* parent, const TwipsRect& rect, const QColor& fill = Qt::black);
    void setFillColour(Rgb colour) override;
    QColor fillColour() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

// The modal message box: one OK button, no icon, titled with the program.
class MessageBox : public MessageBoxService {
public:
    explicit MessageBox(QWidget* parent) : parent_(parent) {}
    void showMessage(const std::string& title, const std::string& text) override;

private:
    QWidget* parent_;
};

// The wait cursor over the whole application while a capture reads.
class BusyCursor : public BusyIndicator {
public:
    void beginBusy() override;
    void endBusy() override;
};

// Sets up the application for the toolkit's look (style, fonts), runs the
// window made by makeWindow and returns the exit status.
int runProgram(int argc, char** argv, const std::function<std::unique_ptr<Form>()>& makeWindow);

// The same set-up without running, for tests that build windows themselves.
void prepareApplication();

} // namespace forms
