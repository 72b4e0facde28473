# serial_bench
