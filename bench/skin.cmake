# Skinning: mapping our skin library and attaching the skin at start-up, and calls into
# emulated code, each beside a baseline measured in the same run.
find_package(benchmark REQUIRED)
add_executable(bench_skin ${CMAKE_CURRENT_LIST_DIR}/skin_bench.cpp)
target_link_libraries(bench_skin PRIVATE vexlune_skin benchmark::benchmark)
