# Sample list, port connection and capture protocol
add_project_test(sample_list_tests sample_list_test.cpp LIBS acquisition)
add_project_test(port_connection_tests port_connection_test.cpp LIBS acquisition)
add_project_test(capture_sequence_tests capture_sequence_test.cpp capture_table.h LIBS acquisition)
add_project_test(capture_pty_tests capture_pty_test.cpp capture_table.h LIBS acquisition)
