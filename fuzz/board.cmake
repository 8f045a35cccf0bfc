# libFuzzer targets for the group board: its replies come from the maker's server.
add_executable(fuzz_board_reply ${CMAKE_CURRENT_LIST_DIR}/board_reply_fuzz.cpp)
target_link_libraries(fuzz_board_reply PRIVATE vexlune_wire)
target_link_options(fuzz_board_reply PRIVATE -fsanitize=fuzzer)
