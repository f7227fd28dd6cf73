# Project-wide warning set: -Wall -Wextra clean is the rule.
add_library(tavrino_warnings INTERFACE)
target_compile_options(tavrino_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wno-missing-field-initializers>)
