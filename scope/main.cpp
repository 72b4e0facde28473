// SPDX-License-Identifier: GPL-3.0-or-later
// vanterm: the two-channel oscilloscope for the serial measuring adapter.
// There is no command line; everything is chosen in the window.

#include <memory>

#include "acquisition/posix_serial_port.h"
#include "display/forms.h"
#include "scope/scope_window.h"

int main(int argc, char** argv)
{
    acquisition::PosixSerialPort port;
    return forms::runProgram(argc, argv, [&port] { return std::make_unique<scope::ScopeWindow>(port); });
}
