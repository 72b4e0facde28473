# plot_tests: drawings on a recording surface, the palette, the real plot surface
add_project_test(trace_tests trace_tests.cpp LIBS display)
add_project_test(plot_surface_tests plot_surface_tests.cpp LIBS display)
add_project_test(plot_surface_hidpi_tests plot_surface_hidpi_tests.cpp LIBS display)
