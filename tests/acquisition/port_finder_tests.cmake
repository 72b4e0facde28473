# port_finder_tests
add_project_test(test_port_finder port_finder_tests.cpp LIBS acquisition)
