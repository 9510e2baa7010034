kvr_bench(bench_report report/bench_page.cpp LIBS kvr_doc)
target_compile_definitions(bench_report PRIVATE KVR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
