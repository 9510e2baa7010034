kvr_bench(kvr_bench_check check/bench_check.cpp GUI LIBS kvr_doc)
target_compile_definitions(kvr_bench_check PRIVATE KVR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
