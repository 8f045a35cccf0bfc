# cmake -DNAME=... -DINPUT=... -DOUTPUT=... -P embed_bytes.cmake
file(READ ${INPUT} hex HEX)
file(SIZE ${INPUT} size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x..',){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}.\n#include <string_view>\n\nnamespace vexlune {\nnamespace {\nconstexpr char BYTES[${size} + 1] = {\n${bytes}0};\n}  // namespace\nextern const std::string_view ${NAME};\nconstinit const std::string_view ${NAME}(BYTES, ${size});\n}  // namespace vexlune\n")
