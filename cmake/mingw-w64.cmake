# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which the
# standard library's threads need), the programs and DLL linked with the compiler's own runtime
# statically, so that they need nothing beside them but Windows; tests run under wine
# (Debian's wine64) where it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BANDCALC_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BANDCALC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BANDCALC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BANDCALC_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BANDCALC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")
find_program(BANDCALC_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(BANDCALC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BANDCALC_WINE})
endif()
