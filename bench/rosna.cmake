kvr_bench(kvr_bench_rosna rosna/bench_rosna.cpp LIBS kvr_calc)
