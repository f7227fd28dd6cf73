# Test labels. `asan` and `tsan` choose the tests of the sanitizer legs (scripts/test.d), which
# run `ctest -L <label>` in that preset's build; the target tests_<label> builds their programs, so
# a leg builds only what it runs.
function(_tavrino_label_targets target)
  foreach(label IN LISTS ARGN)
    if(label STREQUAL "asan" OR label STREQUAL "tsan")
      if(NOT TARGET tests_${label})
        add_custom_target(tests_${label})
      endif()
      add_dependencies(tests_${label} ${target})
    endif()
  endforeach()
endfunction()

# tavrino_test_labels(<test> <labels...>): labels a test added with add_test whose program is the
# target of the same name.
function(tavrino_test_labels test)
  set_property(TEST ${test} APPEND PROPERTY LABELS ${ARGN})
  _tavrino_label_targets(${test} ${ARGN})
endfunction()

# tavrino_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <label>])
# A GoogleTest executable whose tests are listed when ctest runs (never at build time, so the same
# rule works for cross builds whose tests run under Wine). One label at most: the discovered tests
# take it through a property list that cannot carry a list of its own.
function(tavrino_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT TAVRINO_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                        tavrino_warnings)
  if(CMAKE_CROSSCOMPILING)
    # Cross builds register their tests from the Windows leg of scripts/test.
    return()
  endif()
  list(LENGTH ARG_LABELS label_count)
  if(label_count GREATER 1)
    message(FATAL_ERROR "tavrino_add_gtest(${name}): one label at most, not ${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${ARG_LABELS}")
  _tavrino_label_targets(${name} ${ARG_LABELS})
endfunction()

# tavrino_c_library(<name> SOURCES <files...> [DEF <file.def>])
# A shared library with a C ABI, named without the "lib" prefix on every platform so hosts load it
# by the same name (WeighLib.so, WeighLib.dll).
function(tavrino_c_library name)
  cmake_parse_arguments(ARG "" "DEF" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden
                                           CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    # Undecorated stdcall names; static runtime so the DLL stands alone on a shop's machine.
    target_link_options(${name} PRIVATE -Wl,--kill-at -static -static-libgcc -static-libstdc++)
    if(ARG_DEF)
      target_sources(${name} PRIVATE ${ARG_DEF})
    endif()
  endif()
  target_link_libraries(${name} PRIVATE tavrino_warnings)
endfunction()
