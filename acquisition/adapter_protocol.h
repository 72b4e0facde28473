// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

// The numbers of the adapter's request/reply exchange, in one place for both
// programs and the simulated adapter.
namespace adapter {

inline constexpr std::int16_t kLeadByte = 5;

inline constexpr std::int16_t kCommandPb4 = 104;      // pin PB4
inline constexpr std::int16_t kCommandPb3Pb4 = 105;   // pins PB3 and PB4, as pairs
inline constexpr std::int16_t kCommandAdc2 = 100;     // analog input ADC2
inline constexpr std::int16_t kCommandAdc2Adc3 = 101; // ADC2 and ADC3, as pairs

inline constexpr std::int16_t kAnalyserReplyBytes = 62;
inline constexpr std::int16_t kScopeSingleReplyBytes = 61;
inline constexpr std::int16_t kPairedReplyBytes = 62; // 31 pairs

// Pause after the lead byte and after the factor byte, in DELAY units (ms).
inline constexpr double kAnalyserPause = 10;
inline constexpr double kScopePause = 5;

// Read time-out set after every open, in TIMEOUTS units (ms).
inline constexpr std::int16_t kReadTimeout = 300;
inline constexpr std::chrono::milliseconds kReadTimeoutDuration{kReadTimeout};

// The line settings the adapter speaks, appended to "COM" + port text.
inline constexpr const char* kLineSettings = ":9600,N,8,1";
inline constexpr int kBaudRate = 9600;

// Pin samples carry the pin's bit value; analog samples are 8 bit, 255 = 5 V.
inline constexpr std::int16_t kPb3Bit = 8;
inline constexpr std::int16_t kPb4Bit = 16;

} // namespace adapter
