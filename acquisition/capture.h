// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "acquisition/adapter_protocol.h"
#include "acquisition/sample_list.h"
#include "acquisition/serial_port.h"
#include "display/forms_api.h"

namespace acquisition {

// The three bytes of a request, sent in this order.
struct CaptureRequest {
    std::int16_t lead = adapter::kLeadByte;
    std::int16_t factor = 0;
    std::int16_t command = 0;
};

// Single: every reply byte to one list. Dual: the reply is read as pairs, the
// first byte of each pair to one list and the second to the other.
enum class CaptureKind { Single, Dual };

enum class ListSlot { List1, List2 };

// One capture button: what it asks for and where the reply goes.
struct CaptureDefinition {
    std::int16_t command;
    CaptureKind kind;
    std::int16_t replyBytes;
    double pause;
    ListSlot firstList;  // the Single list, or the list of each pair's first byte
    ListSlot secondList; // Dual only: the list of each pair's second byte
};

namespace captures {
inline constexpr CaptureDefinition kAnalyserPb4ToList1{adapter::kCommandPb4, CaptureKind::Single,
    adapter::kAnalyserReplyBytes, adapter::kAnalyserPause, ListSlot::List1, ListSlot::List1};
inline constexpr CaptureDefinition kAnalyserPb4ToList2{adapter::kCommandPb4, CaptureKind::Single,
    adapter::kAnalyserReplyBytes, adapter::kAnalyserPause, ListSlot::List2, ListSlot::List2};
inline constexpr CaptureDefinition kAnalyserPb3Pb4{adapter::kCommandPb3Pb4, CaptureKind::Dual,
    adapter::kPairedReplyBytes, adapter::kAnalyserPause, ListSlot::List1, ListSlot::List2};
inline constexpr CaptureDefinition kScopeAdc2{adapter::kCommandAdc2, CaptureKind::Single,
    adapter::kScopeSingleReplyBytes, adapter::kScopePause, ListSlot::List1, ListSlot::List1};
// The scope lists ADC2 in List1, and the adapter sends ADC3 first in each pair.
inline constexpr CaptureDefinition kScopeAdc2Adc3{adapter::kCommandAdc2Adc3, CaptureKind::Dual,
    adapter::kPairedReplyBytes, adapter::kScopePause, ListSlot::List2, ListSlot::List1};
} // namespace captures

// What a capture acts on, lent by the window for the length of the call.
struct CaptureWindow {
    SerialPort& port;
    forms::BusyIndicator& busy;
    SampleList& list1;
    SampleList& list2;
    double& sampleCount;
    double& factor;
};

// The analyser's factor labels beside plot 1 (List1) and plot 2 (List2).
struct FactorLabels {
    forms::TextControl& list1Label;
    forms::TextControl& list2Label;
};

// Runs one capture: clears the lists it fills, sends the request with its
// pauses, reads exactly replyBytes bytes and lists each value unchanged.
// With a factorBar the factor is taken from the bar at the press (analyser);
// without one the window's stored factor is sent (scope). With labels, each
// filled list's label shows the factor afterwards. The window is busy while
// the reply is read.
void RunCapture(const CaptureWindow& window, const CaptureDefinition& capture,
                const forms::ValueControl* factorBar = nullptr, const FactorLabels* labels = nullptr);

} // namespace acquisition
