// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include "acquisition/posix_serial_port.h"
#include "display/forms.h"
#include "scope/scope_window.h"

// vanterm: the oscilloscope's one window on the serial component. There is
// no command line; everything is chosen in the window.
int main(int argc, char** argv)
{
    acquisition::PosixSerialPort port;
    std::unique_ptr<forms::MessageBox> messages;
    return forms::runProgram(argc, argv, [&] {
        messages = std::make_unique<forms::MessageBox>(nullptr);
        auto window = std::make_unique<scope::ScopeWindow>(port, *messages);
        return window;
    });
}
