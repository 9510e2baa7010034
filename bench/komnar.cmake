kvr_bench(kvr_bench_komnar komnar/bench_komnar.cpp LIBS kvr_calc)
