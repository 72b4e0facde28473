# port_finder_tests
