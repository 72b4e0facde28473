// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// The layouts were drawn for "MS Sans Serif", a bitmap font of 11 pixels at
// 8.25 point and 16 pixels at 12 point. Pixel sizes keep the layouts intact at
// any screen resolution; DejaVu Sans narrowed to 80 % takes about the width
// of the bitmap font, so the captions fit their controls.
constexpr int kSmallFontPixels = 11;
constexpr int kLargeFontPixels = 16;
constexpr int kNarrowedStretchPercent = 80;
const char* const kSansFamily = "DejaVu Sans";

QFont sansFont(int pixels, bool bold)
{
    QFont font(QString::fromLatin1(kSansFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setStretch(kNarrowedStretchPercent);
    font.setBold(bold);
    return font;
}

// A button caption too wide for its button breaks onto further lines at its
// blanks, as the layouts expect ("Liste löschen" in a 51-pixel button).
void paintWrappedButton(QPushButton* button, QStyleOptionButton option)
{
    static constexpr int kCaptionInset = 2; // pixels kept clear of the bevel
    const QString caption = option.text;
    option.text.clear();
    option.icon = QIcon();
    QStylePainter painter(button);
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(button->palette().color(QPalette::ButtonText));
    painter.drawText(button->rect().adjusted(kCaptionInset, 0, -kCaptionInset, 0),
                     Qt::AlignCenter | Qt::TextWordWrap | Qt::TextDontClip, caption);
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

void place(QWidget* widget, const TwipsRect& rect)
{
    widget->setGeometry(toPixels(rect));
}

void setPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QRect toPixels(const TwipsRect& rect)
{
    return QRect(twipsToPixels(rect.left), twipsToPixels(rect.top), twipsToPixels(rect.width),
                 twipsToPixels(rect.height));
}

QColor toQColor(Rgb colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

Rgb toRgb(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return Rgb{static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
               static_cast<std::uint8_t>(rgb.blue())};
}

QColor windowColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor buttonFaceColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor light3dColour()
{
    // On the desktop the layouts come from, the light 3-D edge is a shade
    // below the button face; the style's own midlight is much darker.
    static constexpr int kShadePercent = 105;
    return buttonFaceColour().darker(kShadePercent);
}

QFont defaultControlFont()
{
    return sansFont(kSmallFontPixels, false);
}

QFont portNumberFont()
{
    return sansFont(kLargeFontPixels, false);
}

QFont boldSmallFont()
{
    return sansFont(kSmallFontPixels, true);
}

// --- Form -------------------------------------------------------------------

Form::Form(const QString& caption, int clientWidthTwips, int clientHeightTwips, const QColor& background)
{
    setWindowTitle(caption);
    setFixedSize(twipsToPixels(clientWidthTwips), twipsToPixels(clientHeightTwips));
    setPaletteColour(this, QPalette::Window, background);
    setAutoFillBackground(true);
}

void Form::start()
{
    Load();
    centreOnScreen();
    show();
    if (firstInKeyboardOrder_ != nullptr) {
        activateWindow();
        firstInKeyboardOrder_->setFocus(Qt::OtherFocusReason);
    }
}

void Form::setOuterHeightTwips(int twips)
{
    // Under a window manager the title bar and frame are part of the outer
    // height; without one the window has no frame and the client area is all.
    const int frameHeight = frameGeometry().height() - geometry().height();
    setFixedHeight(std::max(0, twipsToPixels(twips) - frameHeight));
}

void Form::setKeyboardOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous == nullptr) {
            firstInKeyboardOrder_ = control;
        } else {
            QWidget::setTabOrder(previous, control);
        }
        previous = control;
    }
}

void Form::closeEvent(QCloseEvent* event)
{
    if (!unloaded_) {
        unloaded_ = true;
        Unload();
    }
    event->accept();
}

void Form::centreOnScreen()
{
    // A bare X server places new windows at 0,0, so the window centres itself;
    // move() places the outer frame, whose size is known once it was mapped.
    const QScreen* const where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where == nullptr) {
        return;
    }
    const QRect available = where->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(available.left() + (available.width() - outer.width()) / 2,
         available.top() + (available.height() - outer.height()) / 2);
}

// --- Push button ------------------------------------------------------------

PushButton::PushButton(QWidget* parent, const TwipsRect& rect, const QString& caption)
    : QPushButton(caption, parent)
{
    place(this, rect);
}

void PushButton::onClick(std::function<void()> handler)
{
    connect(this, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void PushButton::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrappedButton(this, option);
}

// --- List box ---------------------------------------------------------------

ListBox::ListBox(QWidget* parent, const TwipsRect& rect) : QListWidget(parent)
{
    place(this, rect);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ListBox::removeAllEntries()
{
    clear();
}

void ListBox::appendEntry(const std::string& text)
{
    addItem(fromUtf8(text));
}

int ListBox::entryCount() const
{
    return count();
}

std::string ListBox::entryAt(int index) const
{
    const QListWidgetItem* const entry = item(index);
    return entry != nullptr ? toUtf8(entry->text()) : std::string();
}

// --- Label ------------------------------------------------------------------

Label::Label(QWidget* parent, const TwipsRect& rect, const QString& caption, std::optional<QColor> background)
    : QLabel(parent)
{
    place(this, rect);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
    setWordWrap(true);
    setPaletteColour(this, QPalette::Window, background.value_or(buttonFaceColour()));
    setAutoFillBackground(true);
    QLabel::setText(caption);
}

std::string Label::text() const
{
    return toUtf8(QLabel::text());
}

void Label::setText(const std::string& text)
{
    QLabel::setText(fromUtf8(text));
}

// --- Text box ---------------------------------------------------------------

TextBox::TextBox(QWidget* parent, const TwipsRect& rect, const QString& text, Border border)
    : QLineEdit(text, parent)
{
    place(this, rect);
    setFrame(border == Border::Fixed);
    setTextMargins(0, 0, 0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

std::string TextBox::text() const
{
    return toUtf8(QLineEdit::text());
}

void TextBox::setText(const std::string& text)
{
    QLineEdit::setText(fromUtf8(text));
}

void TextBox::setTextColour(Rgb colour)
{
    setPaletteColour(this, QPalette::Text, toQColor(colour));
}

QColor TextBox::textColour() const
{
    return palette().color(QPalette::Text);
}

void TextBox::setToolTipProvider(std::function<std::string()> provider)
{
    toolTipProvider_ = std::move(provider);
}

bool TextBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTipProvider_) {
        // Built now, so the tip tells what holds at this moment.
        setToolTip(fromUtf8(toolTipProvider_()));
    }
    return QLineEdit::event(event);
}

// --- Note box ---------------------------------------------------------------

NoteBox::NoteBox(QWidget* parent, const TwipsRect& rect) : QPlainTextEdit(parent)
{
    place(this, rect);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

void NoteBox::setTextColour(Rgb colour)
{
    setPaletteColour(this, QPalette::Text, toQColor(colour));
}

QColor NoteBox::textColour() const
{
    return palette().color(QPalette::Text);
}

// --- Horizontal scroll bar --------------------------------------------------

HScrollBar::HScrollBar(QWidget* parent, const TwipsRect& rect, int minimum, int maximum, int startValue)
    : QScrollBar(Qt::Horizontal, parent)
{
    place(this, rect);
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(1);
    setValue(startValue);
    setFocusPolicy(Qt::StrongFocus);
}

std::int16_t HScrollBar::value() const
{
    return static_cast<std::int16_t>(QScrollBar::value());
}

void HScrollBar::onChange(std::function<void(std::int16_t)> handler)
{
    connect(this, &QScrollBar::valueChanged, this,
            [handler = std::move(handler)](int value) { handler(static_cast<std::int16_t>(value)); });
}

// --- Frame and option buttons -----------------------------------------------

Frame::Frame(QWidget* parent, const TwipsRect& rect, const QString& caption) : QGroupBox(caption, parent)
{
    place(this, rect);
}

OptionButton::OptionButton(Frame* frame, const TwipsRect& rect, const QString& caption, bool selected)
    : QPushButton(caption, frame)
{
    place(this, rect);
    setCheckable(true);
    setAutoExclusive(true);
    setChecked(selected);
}

void OptionButton::onClick(std::function<void()> handler)
{
    connect(this, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void OptionButton::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrappedButton(this, option);
}

// --- Toggle button ----------------------------------------------------------

ToggleButton::ToggleButton(QWidget* parent, const TwipsRect& rect, const QString& caption)
    : QPushButton(caption, parent)
{
    place(this, rect);
    setCheckable(true);
}

std::int16_t ToggleButton::value() const
{
    return isChecked() ? 1 : 0;
}

void ToggleButton::onClick(std::function<void()> handler)
{
    // clicked comes after the button has toggled, so value() is the new one.
    connect(this, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void ToggleButton::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrappedButton(this, option);
}

// --- Shape ------------------------------------------------------------------

Shape::Shape(QWidget* parent, const TwipsRect& rect, const QColor& fill) : QWidget(parent), fill_(fill)
{
    place(this, rect);
}

void Shape::setFillColour(Rgb colour)
{
    fill_ = toQColor(colour);
    update();
}

void Shape::paintEvent(QPaintEvent* /*event*/)
{
    // The square sits centred in the shape's box, corners rounded by a
    // quarter of its side.
    const int side = std::min(width(), height());
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const qreal radius = side / 4.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(square, radius, radius);
}

// --- Message box and busy cursor --------------------------------------------

void MessageBox::showMessage(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, fromUtf8(title), fromUtf8(text), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void BusyCursor::beginBusy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void BusyCursor::endBusy()
{
    QApplication::restoreOverrideCursor();
}

// --- Application ------------------------------------------------------------

void prepareApplication()
{
    // One style and palette everywhere, whatever desktop the program runs on.
    QStyle* const style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style != nullptr) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    QApplication::setFont(defaultControlFont());
}

int runProgram(int argc, char** argv, const std::function<std::unique_ptr<Form>()>& makeWindow)
{
    QApplication application(argc, argv);
    prepareApplication();
    std::unique_ptr<Form> window = makeWindow();
    window->start();
    return QApplication::exec();
}

} // namespace forms
