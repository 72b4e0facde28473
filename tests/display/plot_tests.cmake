# plot_tests
