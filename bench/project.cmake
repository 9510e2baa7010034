kvr_bench(kvr_bench_file project/bench_project_file.cpp LIBS kvr_cli)
target_compile_definitions(kvr_bench_file PRIVATE KVR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
