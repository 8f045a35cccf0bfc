# Share-link search benchmarks: one pass over a large result page beside a bare marker scan.
find_package(benchmark REQUIRED)
add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/search_pass.cpp)
target_link_libraries(bench_search PRIVATE vexlune_search benchmark::benchmark)
