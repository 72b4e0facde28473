# capture_bench
