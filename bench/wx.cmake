# Benchmarks of the wx backend under a private Xvfb: the list view filled from a worker.
if(VEXLUNE_GUI)
  add_executable(bench_wx_list ${CMAKE_CURRENT_LIST_DIR}/wx_list_bench.cpp)
  target_link_libraries(bench_wx_list PRIVATE vexlune_wx_testing)
endif()
