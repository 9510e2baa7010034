kvr_bench(kvr_bench_volna volna/bench_volna.cpp LIBS kvr_doc)
