# The maker's server under load beside nginx (wrk drives both); not run in CI.
add_executable(bench_server server_load.cpp)
target_link_libraries(bench_server PRIVATE vexlune_server vexlune_net)
target_compile_definitions(bench_server PRIVATE
  VEXLUNE_SERVER_BINARY="$<TARGET_FILE:vexlune-server>")
add_dependencies(bench_server vexlune-server)
