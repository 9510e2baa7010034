# `kvr calc` of one project against a Qt Core program that only starts (its goal: within 1.5
# times), and against the same command in the program of the window.
add_executable(kvr_qtcore_start startup/CoreStart.cpp)
target_link_libraries(kvr_qtcore_start PRIVATE Qt6::Core)
kvr_bench(kvr_bench_startup startup/bench_startup.cpp)
target_compile_definitions(kvr_bench_startup PRIVATE
  KVR_CORE_START="$<TARGET_FILE:kvr_qtcore_start>" KVR_BINARY="$<TARGET_FILE:kvr>"
  KVR_DESKTOP="$<TARGET_FILE:kvr-desktop>")
add_dependencies(kvr_bench_startup kvr kvr-desktop kvr_qtcore_start)
