# tavrino_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable whose tests are listed when ctest runs (never at build time, so the same
# rule works for cross builds whose tests run under Wine).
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
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${ARG_LABELS}")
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
