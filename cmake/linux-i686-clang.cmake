# clang -m32, for the fuzz targets (libFuzzer is clang's); otherwise as linux-i686.
set(TAVIX_LINUX_COMPILER clang)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
include(${CMAKE_CURRENT_LIST_DIR}/linux-i686.cmake)
