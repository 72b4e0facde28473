# Start-up of both windows against a bare Qt window, the silent adapter, and
# the drawing of full traces on the real plot surface.
add_executable(bench_startup bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE analyser_window scope_window)

add_executable(bench_silent_capture bench_silent_capture.cpp)
target_link_libraries(bench_silent_capture PRIVATE acquisition)

add_executable(bench_drawing bench_drawing.cpp)
target_link_libraries(bench_drawing PRIVATE analyser_window scope_window)
