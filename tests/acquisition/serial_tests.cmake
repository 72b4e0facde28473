# serial_tests
