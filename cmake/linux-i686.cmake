# g++ -m32: the Linux twin of the module, for the fast edit-test loop, sanitizers and valgrind.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
if(NOT TAVIX_LINUX_COMPILER STREQUAL "clang")
  set(CMAKE_C_COMPILER gcc)
  set(CMAKE_CXX_COMPILER g++)
endif()
foreach(kind C CXX ASM EXE_LINKER SHARED_LINKER MODULE_LINKER)
  set(CMAKE_${kind}_FLAGS_INIT "-m32")
endforeach()
# windres from the cross binutils turns Tavix.rc into the .res that the headless layer reads.
find_program(TAVIX_WINDRES i686-w64-mingw32-windres REQUIRED)
