// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

#include <string>
#include <vector>

#include "acquisition/capture.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_controls.h"

Q_DECLARE_METATYPE(acquisition::CaptureDefinition)

namespace capturetests {

// Which reply bytes a list ends up with, counting bytes from 1.
enum class Share { All, Odd, Even, Untouched };

// The state and controls of a window that a capture acts on. The lists
// start with an entry and the labels with a text that no capture makes, so
// a test sees what a capture left alone.
struct CaptureWindowStandIn {
    explicit CaptureWindowStandIn(double storedFactor = 0) : factor(storedFactor)
    {
        list1.Append(-7);
        list2.Append(-7);
    }

    acquisition::CaptureWindow window(acquisition::SerialPort& port)
    {
        return {port, busy, list1, list2, sampleCount, factor};
    }

    testsupport::CallLog log;
    testsupport::FakeListBox list1Box{"List1", &log};
    testsupport::FakeListBox list2Box{"List2", &log};
    acquisition::SampleList list1{list1Box};
    acquisition::SampleList list2{list2Box};
    testsupport::CountingBusyIndicator busy{&log};
    testsupport::FakeText label12{"old", "Label12", &log};
    testsupport::FakeText label13{"old", "Label13", &log};
    acquisition::FactorLabels labels{label12, label13};
    testsupport::FakeValue factorBar;
    double sampleCount = 99;
    double factor;
};

// Runs the capture as its window's button does: the analyser reads the bar
// and shows the factor, the scope sends its stored factor.
inline void runAsWindow(CaptureWindowStandIn& standIn, acquisition::SerialPort& port,
                        const acquisition::CaptureDefinition& capture, int barValue)
{
    const bool analyser = barValue >= 0;
    standIn.factorBar.setValue(std::int16_t(barValue));
    acquisition::RunCapture(standIn.window(port), capture, analyser ? &standIn.factorBar : nullptr,
                            analyser ? &standIn.labels : nullptr);
}

// The entries a list should show after a capture with this reply.
inline std::vector<std::string> expectedEntries(Share share, const std::vector<int>& reply)
{
    if (share == Share::Untouched)
        return {"-7"};
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < reply.size(); ++i) {
        const bool odd = i % 2 == 0; // byte 1 is at index 0
        if (share == Share::All || (share == Share::Odd) == odd)
            entries.push_back(acquisition::NumberToText(reply[i]));
    }
    return entries;
}

// One row per capture button, and the scope's two factor sources.
inline void addCaptureRows()
{
    using namespace acquisition::captures;
    QTest::addColumn<acquisition::CaptureDefinition>("capture");
    QTest::addColumn<int>("barValue"); // -1: the scope, which has no factor bar here
    QTest::addColumn<double>("storedFactor");
    QTest::addColumn<int>("factorByte");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("replyBytes");
    QTest::addColumn<double>("pause");
    QTest::addColumn<Share>("list1Share");
    QTest::addColumn<Share>("list2Share");
    QTest::addColumn<QString>("label12");
    QTest::addColumn<QString>("label13");

    QTest::newRow("L_Pb4_1, bar at 31") << kAnalyserPb4ToList1 << 31 << 4.0 << 31 << 104 << 62 << 10.0
                                         << Share::All << Share::Untouched << " 31" << "old";
    QTest::newRow("L_Pb4_2, bar at 1") << kAnalyserPb4ToList2 << 1 << 0.0 << 1 << 104 << 62 << 10.0
                                        << Share::Untouched << Share::All << "old" << " 1";
    QTest::newRow("LG-An Pb3 u.Pb4, bar at 7") << kAnalyserPb3Pb4 << 7 << 0.0 << 7 << 105 << 62 << 10.0
                                                << Share::Odd << Share::Even << " 7" << " 7";
    QTest::newRow("ADC2, divider untouched") << kScopeAdc2 << -1 << 0.0 << 0 << 100 << 61 << 5.0
                                              << Share::All << Share::Untouched << "old" << "old";
    QTest::newRow("ADC2, divider at 3") << kScopeAdc2 << -1 << 3.0 << 3 << 100 << 61 << 5.0
                                         << Share::All << Share::Untouched << "old" << "old";
    QTest::newRow("ADC 2 und 3, divider at 7") << kScopeAdc2Adc3 << -1 << 7.0 << 7 << 101 << 62 << 5.0
                                                << Share::Even << Share::Odd << "old" << "old";
}

} // namespace capturetests

Q_DECLARE_METATYPE(capturetests::Share)
