# The board's request parsing: posts come from anyone.
add_executable(fuzz_board_request ${CMAKE_CURRENT_LIST_DIR}/server_board_request_fuzz.cpp)
target_link_libraries(fuzz_board_request PRIVATE vexlune_server)
target_link_options(fuzz_board_request PRIVATE -fsanitize=fuzzer)
