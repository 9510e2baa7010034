kvr_bench(kvr_bench_volna volna/bench_volna.cpp GUI LIBS kvr_doc)
