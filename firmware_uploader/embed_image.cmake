# Writes a C++ source that carries the firmware image: cmake -DIMAGE=<file> -DVERSION=<8 chars>
# -DOUTPUT=<file.cpp> -P embed_image.cmake
file(READ "${IMAGE}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "firmware image ${IMAGE} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the array into lines of 32 bytes so compilers and editors cope (CMake regexes have no
# counted repeats).
string(REPEAT "0x..," 32 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${IMAGE}; do not edit.
#include \"firmware_image.h\"

namespace firmsend {
namespace {
const unsigned char kImage[${size}] = {
${bytes}
};
}  // namespace

const FirmwareImage& built_in_image() {
  static const FirmwareImage image{Bytes(kImage, kImage + sizeof kImage), \"${VERSION}\", false};
  return image;
}

}  // namespace firmsend
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
