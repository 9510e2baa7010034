kvr_bench(kvr_bench_report page/bench_page.cpp GUI LIBS kvr_doc)
target_compile_definitions(kvr_bench_report PRIVATE KVR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
