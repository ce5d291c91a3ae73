# clang -m32, for the fuzz targets (libFuzzer is clang's); otherwise as linux-i686.
set(TAVIX_LINUX_COMPILER clang)
# Named with its version: the runtime libraries that scripts/setup.sh installs are that version's.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
include(${CMAKE_CURRENT_LIST_DIR}/linux-i686.cmake)
