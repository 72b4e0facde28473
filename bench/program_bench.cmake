# program_bench
