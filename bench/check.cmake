kvr_bench(kvr_bench_check check/bench_check.cpp GUI LIBS kvr_doc)
