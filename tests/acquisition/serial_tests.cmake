# Serial component: mode texts and port names, the console check, and the
# termios port over real ptys.
add_project_test(test_mode_text test_mode_text.cpp LIBS acquisition)
add_project_test(test_console_guard test_console_guard.cpp LIBS acquisition)
add_project_test(test_posix_serial_port test_posix_serial_port.cpp LIBS acquisition)
