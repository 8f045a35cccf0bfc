# libFuzzer targets for the share-link search: result pages come from a search engine.
add_executable(fuzz_search_page ${CMAKE_CURRENT_LIST_DIR}/search_page_fuzz.cpp)
target_link_libraries(fuzz_search_page PRIVATE vexlune_wire)
target_link_options(fuzz_search_page PRIVATE -fsanitize=fuzzer)
