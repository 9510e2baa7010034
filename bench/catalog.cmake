# The catalogue at a department's scale: 100 000 materials read, listed by `kvr catalogue list`,
# and the picker opened and typed into.
kvr_bench(kvr_bench_catalogue catalog/bench_catalogue.cpp LIBS kvr_ui)
target_compile_definitions(kvr_bench_catalogue PRIVATE KVR_BINARY="$<TARGET_FILE:kvr>")
add_dependencies(kvr_bench_catalogue kvr)
