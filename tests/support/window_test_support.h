// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRect>
#include <QStringList>
#include <QTest>

#include <memory>
#include <utility>

// Driving a whole window headless, as its user would: clicks, typing, bars.
namespace testsupport {

// Sets up the application as the programs do and hides the offscreen
// plugin's one harmless warning ("does not support propagateSizeHints()").
// Call once, from initTestCase.
void PrepareWindowTests();

// A window made and started as the program starts it (Load, then shown),
// closed through closeEvent (Unload) when the test is done with it.
template <class Window>
class ShownWindow {
public:
    template <class... Args>
    explicit ShownWindow(Args&&... args) : window_(std::make_unique<Window>(std::forward<Args>(args)...))
    {
        window_->start();
        exposed_ = QTest::qWaitForWindowExposed(window_.get());
    }
    ~ShownWindow() { close(); }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    bool exposed() const { return exposed_; }
    Window& operator*() const { return *window_; }
    Window* operator->() const { return window_.get(); }

    // As the user closing the window: runs Unload once.
    void close()
    {
        if (window_ && window_->isVisible())
            window_->close();
    }

private:
    std::unique_ptr<Window> window_;
    bool exposed_ = false;
};

// A left click in the middle of the button.
void Click(QAbstractButton* button);
// Replaces the text of a text box by typing, as a user selecting it all first.
void TypeInto(QLineEdit* box, const QString& text);
// Drags the bar's thumb to the value (with tracking, as the toolkit's bars).
void DragBarTo(QAbstractSlider* bar, int value);
// Clicks the bar's arrow: +1 towards the maximum, -1 towards the minimum.
void ClickBarArrow(QAbstractSlider* bar, int direction, int times = 1);

QStringList Entries(const QListWidget* list);

// Pixels of exactly this colour, in the whole image or in area.
int CountPixels(const QImage& image, const QColor& colour, const QRect& area = {});

} // namespace testsupport
