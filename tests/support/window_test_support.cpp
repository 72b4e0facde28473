// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/window_test_support.h"

#include <QtGlobal>

#include "display/forms.h"

namespace testsupport {

namespace {

// Prepares Qt for window tests, operates widgets as a user would and reads back list texts and
// pixel counts. PrepareWindowTests has to run before the other helpers, because widgets need the
// application it sets up. passOn keeps the message handler that was installed before, and the
// filter forwards to it whatever it does not drop.
QtMessageHandler passOn = nullptr;

void DropOffscreenSizeHintWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("This plugin does not support propagateSizeHints()")))
        return;
    if (passOn != nullptr)
        passOn(type, context, message);
}

} // namespace

void PrepareWindowTests()
{
    forms::prepareApplication();
    // On a second call the install would return the filter itself, and passing on to itself would
    // recurse without end.
    if (passOn == nullptr)
        passOn = qInstallMessageHandler(&DropOffscreenSizeHintWarning);
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void TypeInto(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    // keyClicks sends no key for an empty text, so the selected text has to be deleted explicitly.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

void DragBarTo(QAbstractSlider* bar, int value)
{
    bar->setSliderDown(true);
    bar->setSliderPosition(value);
    // If tracking is off, the value takes over the new position only at this release.
    bar->setSliderDown(false);
}

void ClickBarArrow(QAbstractSlider* bar, int direction, int times)
{
    const auto action = direction > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    for (int i = 0; i < times; ++i)
        bar->triggerAction(action);
}

QStringList Entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

int CountPixels(const QImage& image, const QColor& colour, const QRect& area)
{
    // Clipped because pixel() needs coordinates inside the image; an area wholly outside counts 0.
    const QRect where = area.isNull() ? image.rect() : area.intersected(image.rect());
    const QRgb wanted = colour.rgb();
    int count = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x)
            if ((image.pixel(x, y) & 0xffffffu) == (wanted & 0xffffffu))
                ++count;
    return count;
}

} // namespace testsupport
