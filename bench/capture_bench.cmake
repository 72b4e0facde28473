# Capture round trip of each capture against adapter-sim at line pacing.
add_executable(bench_capture_round_trip bench_capture_round_trip.cpp)
target_link_libraries(bench_capture_round_trip PRIVATE acquisition Qt6::Core)
target_compile_definitions(bench_capture_round_trip PRIVATE ADAPTER_SIM_PATH="$<TARGET_FILE:adapter-sim>")
add_dependencies(bench_capture_round_trip adapter-sim)
