kvr_bench(kvr_bench_rosna rosna/bench_rosna.cpp LIBS kvr_calc)
kvr_bench(kvr_bench_rosna_graphs rosna/bench_rosna_graphs.cpp GUI LIBS kvr_doc)
target_compile_definitions(kvr_bench_rosna_graphs PRIVATE KVR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
