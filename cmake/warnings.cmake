# Project-wide warning set: -Wall -Wextra clean is the rule. The presets that scripts/test builds
# turn warnings into errors, so a new warning fails the run instead of scrolling past; a build of
# one's own (plain cmake, another compiler) keeps them as warnings unless asked.
option(TAVRINO_WARNINGS_AS_ERRORS "Treat compiler warnings in our own code as errors" OFF)

add_library(tavrino_warnings INTERFACE)
target_compile_options(tavrino_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wno-missing-field-initializers>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
if(TAVRINO_WARNINGS_AS_ERRORS)
  target_compile_options(tavrino_warnings INTERFACE -Werror)
endif()
# GCC's -Wmaybe-uninitialized misfires on the sanitizers' instrumentation (in libstdc++'s std::regex
# at -O1, for one); the plain builds keep the warning for our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  target_compile_options(tavrino_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
