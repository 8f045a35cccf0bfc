# Arbitrary bytes as a DLL image, through the whole loader on the emulated machine.
add_executable(fuzz_skin_loader skin_loader_fuzz.cpp)
target_link_libraries(fuzz_skin_loader PRIVATE vexlune_skin)
target_link_options(fuzz_skin_loader PRIVATE -fsanitize=fuzzer)
