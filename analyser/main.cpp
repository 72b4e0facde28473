// SPDX-License-Identifier: GPL-3.0-or-later
// quillet: the two-channel logic analyser for the serial measuring adapter.

#include <memory>

#include "acquisition/posix_serial_port.h"
#include "analyser/analyser_window.h"
#include "display/forms.h"

int main(int argc, char** argv)
{
    acquisition::PosixSerialPort port;
    forms::BusyCursor busy;
    return forms::runProgram(argc, argv, [&port, &busy] {
        return std::make_unique<analyser::AnalyserWindow>(port, busy);
    });
}
