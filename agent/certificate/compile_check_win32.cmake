# Windows builds without an OpenSSL for the target (Debian has no mingw build of it): the store and
# the certificate settings cannot be linked, but each source is still compiled, against the build
# machine's OpenSSL 3 headers (package libssl-dev), so that the Win32 code stays checked. Only the
# big-number word size in those headers is the build machine's, and nothing here depends on it.
set(TAVRINO_HOST_OPENSSL_INCLUDE /usr/include CACHE PATH
    "OpenSSL headers of the build machine, for compiling the certificate store without linking")
file(GLOB host_openssl_headers ${TAVRINO_HOST_OPENSSL_INCLUDE}/openssl/*.h
     ${TAVRINO_HOST_OPENSSL_INCLUDE}/*-linux-gnu/openssl/*.h)
set(needed ${host_openssl_headers})
list(FILTER needed INCLUDE REGEX "/(opensslv|configuration)\\.h$")
list(LENGTH needed found)
if(found LESS 2)
  message(STATUS "No OpenSSL 3 headers in ${TAVRINO_HOST_OPENSSL_INCLUDE}: the certificate store "
                 "is not compiled")
  return()
endif()

# Only the headers, in a folder of their own: the build machine's C library stays out of sight.
set(staged ${CMAKE_CURRENT_BINARY_DIR}/host-openssl)
file(MAKE_DIRECTORY ${staged}/openssl)
foreach(header IN LISTS host_openssl_headers)
  get_filename_component(name ${header} NAME)
  file(CREATE_LINK ${header} ${staged}/openssl/${name} SYMBOLIC)
endforeach()

add_library(tavrino_certificate_compile_check OBJECT base64.cpp certificate_settings.cpp
                                                     certificate_store.cpp cryptoapi_store_win32.cpp)
target_include_directories(tavrino_certificate_compile_check SYSTEM PRIVATE ${staged})
target_include_directories(tavrino_certificate_compile_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavrino_certificate_compile_check PRIVATE tavrino::platform_crypto
                      tavrino_warnings)
