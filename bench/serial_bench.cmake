# Time-out precision of a silent READBYTE over a pty.
add_executable(bench_read_timeout bench_read_timeout.cpp)
target_link_libraries(bench_read_timeout PRIVATE acquisition)
