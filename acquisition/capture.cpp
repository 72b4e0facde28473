// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition/capture.h"

#include "acquisition/window_number.h"

namespace acquisition {

namespace {

SampleList& listIn(const CaptureWindow& window, ListSlot slot)
{
    return slot == ListSlot::List1 ? window.list1 : window.list2;
}

void clearFilledLists(const CaptureWindow& window, const CaptureDefinition& capture)
{
    if (capture.kind == CaptureKind::Single) {
        listIn(window, capture.firstList).Clear();
        return;
    }
    window.list1.Clear();
    window.list2.Clear();
}

void sendRequest(SerialPort& port, const CaptureRequest& request, double pause)
{
    // A late or overlong reply to an earlier request would otherwise be read
    // as the start of this one and shift every sample.
    port.discardInput();
    port.SENDBYTE(request.lead);
    port.DELAY(pause);
    port.SENDBYTE(request.factor);
    port.DELAY(pause);
    port.SENDBYTE(request.command);
}

// Every read is listed, a missing byte as READBYTE's -1: the capture always
// appends exactly replyBytes entries.
void readReply(const CaptureWindow& window, const CaptureDefinition& capture)
{
    SampleList& first = listIn(window, capture.firstList);
    if (capture.kind == CaptureKind::Single) {
        while (window.sampleCount < capture.replyBytes) {
            first.Append(window.port.READBYTE());
            window.sampleCount += 1;
        }
        return;
    }
    SampleList& second = listIn(window, capture.secondList);
    // The bound is tested before each pair only, so a pair is never split.
    while (window.sampleCount < capture.replyBytes) {
        first.Append(window.port.READBYTE());
        window.sampleCount += 1;
        second.Append(window.port.READBYTE());
        window.sampleCount += 1;
    }
}

bool fills(const CaptureDefinition& capture, ListSlot slot)
{
    return capture.kind == CaptureKind::Dual || capture.firstList == slot;
}

void showFactor(const FactorLabels& labels, const CaptureDefinition& capture, double factor)
{
    const std::string text = NumberToText(ToInt16(factor));
    if (fills(capture, ListSlot::List1))
        labels.list1Label.setText(text);
    if (fills(capture, ListSlot::List2))
        labels.list2Label.setText(text);
}

} // namespace

void RunCapture(const CaptureWindow& window, const CaptureDefinition& capture,
                const forms::ValueControl* factorBar, const FactorLabels* labels)
{
    const forms::BusyScope busy(window.busy);

    clearFilledLists(window, capture);
    window.sampleCount = 0;
    if (factorBar != nullptr)
        window.factor = factorBar->value();

    const CaptureRequest request{adapter::kLeadByte, ToInt16(window.factor), capture.command};
    sendRequest(window.port, request, capture.pause);
    readReply(window, capture);

    if (labels != nullptr)
        showFactor(*labels, capture, window.factor);
}

} // namespace acquisition
