# Turns the key-row file (20 lines of 16 characters) into a C++ source with the rows as constant
# data. The rows are checked again at compile time: printable ASCII, 16 different per row.
function(credquery_generate_key_table input output)
  if(NOT EXISTS "${input}")
    message(FATAL_ERROR "credquery: key table ${input} not found")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
  file(READ "${input}" hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(rows "")
  set(row "")
  set(count 0)
  foreach(b IN LISTS bytes)
    if(b STREQUAL "0a")
      list(APPEND rows "${row}")
      set(row "")
    elseif(NOT b STREQUAL "0d")
      string(APPEND row "${b}")
    endif()
  endforeach()
  if(NOT row STREQUAL "")
    list(APPEND rows "${row}")
  endif()
  list(LENGTH rows count)
  if(NOT count EQUAL 20)
    message(FATAL_ERROR "credquery: ${input} must hold 20 rows, it holds ${count}")
  endif()
  set(body "")
  set(line 0)
  foreach(row IN LISTS rows)
    math(EXPR line "${line} + 1")
    string(LENGTH "${row}" len)
    if(NOT len EQUAL 32)
      math(EXPR chars "${len} / 2")
      message(FATAL_ERROR "credquery: row ${line} of ${input} has ${chars} characters, not 16")
    endif()
    string(REGEX REPLACE "(..)" "'\\\\x\\1', " chars "${row}")
    string(APPEND body "    KeyRow{${chars}},\n")
  endforeach()
  file(CONFIGURE OUTPUT "${output}" CONTENT [=[
// Generated from @input@; edit that file, not this one.
#include "credquery/scrambling.h"

namespace credquery {

namespace {

constexpr KeyTable kKeys{{
@body@}};

constexpr bool rows_are_valid(const KeyTable& keys) {
  for (const KeyRow& row : keys) {
    for (int i = 0; i < kRowLength; ++i) {
      if (row[i] < 0x20 || row[i] > 0x7E) return false;
      for (int j = 0; j < i; ++j) {
        if (row[i] == row[j]) return false;
      }
    }
  }
  return true;
}
static_assert(rows_are_valid(kKeys),
              "every key row must hold 16 different printable ASCII characters");

}  // namespace

const KeyTable& key_table() { return kKeys; }

}  // namespace credquery
]=] @ONLY)
endfunction()
