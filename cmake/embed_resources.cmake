# cmake -DINPUT=words.res -DOUTPUT=resources.cpp -P embed_resources.cmake
# The host build's resources: the .res file the resource compiler wrote, as
# a C++ array the stand-in's resource calls read. Aligned as Windows maps
# resources, so that a string table's units are read where they lie.
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.new
"// Generated from the resource compiler's output; see cmake/embed_resources.cmake.
#include \"platform/posix/posix_platform.h\"

alignas(8) const unsigned char archive_resources[] = {
    ${bytes}
};
const std::size_t archive_resources_size = ${size};
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
