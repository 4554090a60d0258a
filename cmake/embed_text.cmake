# Writes a C++ source that defines `std::string_view <FUNCTION>()` in namespace lf, returning the
# bytes of INPUT. Every byte is written as a hex escape, so any content compiles.
# Run as `cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DHEADER=<include> -DFUNCTION=<name>
# -P embed_text.cmake`.

cmake_minimum_required(VERSION 3.25)

foreach(argument IN ITEMS INPUT OUTPUT HEADER FUNCTION)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "embed_text.cmake: ${argument} is not set")
  endif()
endforeach()

file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line, as adjacent string literals.
set(literals "")
set(at 0)
while(at LESS digits)
  string(SUBSTRING "${bytes}" ${at} 32 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
  string(APPEND literals "\n    \"${chunk}\"")
  math(EXPR at "${at} + 32")
endwhile()
if(literals STREQUAL "")
  set(literals "\n    \"\"")
endif()

file(RELATIVE_PATH shown_input "${CMAKE_CURRENT_LIST_DIR}/.." "${INPUT}")
file(WRITE "${OUTPUT}"
"// Generated from ${shown_input} by cmake/embed_text.cmake.

#include \"${HEADER}\"

namespace lf {
namespace {

constexpr char kText[] =${literals};
static_assert(sizeof kText == ${size} + 1);

}  // namespace

std::string_view ${FUNCTION}() {
  return {kText, sizeof kText - 1};
}

}  // namespace lf
")
