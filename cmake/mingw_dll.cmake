# Small 32-bit Windows DLLs of our own, built from C by the mingw-w64 cross compiler while the
# program builds: no C library, no stack probes, undecorated stdcall exports, a fixed base.
find_program(VEXLUNE_MINGW_CC i686-w64-mingw32-gcc REQUIRED)
find_program(VEXLUNE_MINGW_DLLTOOL i686-w64-mingw32-dlltool REQUIRED)

# vexlune_import_library(OUT def): an import library for the host module that `def` describes.
function(vexlune_import_library out def)
  get_filename_component(name ${def} NAME_WE)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${VEXLUNE_MINGW_DLLTOOL} -k -d ${def} -l ${lib}
    DEPENDS ${def} VERBATIM)
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# vexlune_mingw_dll(OUTPUT file BASE address SOURCES c-and-def-files... LIBS import-libs...)
function(vexlune_mingw_dll)
  cmake_parse_arguments(ARG "" "OUTPUT;BASE" "SOURCES;LIBS" ${ARGN})
  # ld would pick the base from the file name; the entry point is DllMain.
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${VEXLUNE_MINGW_CC} -O2 -Wall -Wextra -nostdlib -ffreestanding -fno-builtin
            -mno-stack-arg-probe -shared -Wl,--image-base=${ARG_BASE} -Wl,--no-insert-timestamp
            -Wl,-e,_DllMain@12 -Wl,--kill-at -Wl,--enable-stdcall-fixup
            -o ${ARG_OUTPUT} ${ARG_SOURCES} ${ARG_LIBS} -lgcc
    DEPENDS ${ARG_SOURCES} ${ARG_LIBS} VERBATIM)
endfunction()

# vexlune_embed(OUT cpp NAME constant FILE bytes): a C++ file defining
# `const std::string_view NAME` over the file's bytes, constant-initialised.
function(vexlune_embed out)
  cmake_parse_arguments(ARG "" "NAME;FILE" "" ${ARGN})
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/embedded_${ARG_NAME}.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DNAME=${ARG_NAME} -DINPUT=${ARG_FILE} -DOUTPUT=${cpp}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS ${ARG_FILE} ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake VERBATIM)
  set(${out} ${cpp} PARENT_SCOPE)
endfunction()
