kvr_bench(kvr_bench_file project/bench_project_file.cpp LIBS kvr_cli_draw)
