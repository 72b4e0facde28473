# capture_tests
