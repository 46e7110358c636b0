# Shared part of the MinGW-w64 toolchains; MEVROLXX_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MEVROLXX_MINGW_TRIPLET})

# The POSIX thread model: GoogleTest and the preview's pieces need std::mutex and
# std::condition_variable, which the win32 model of GCC 12 lacks. The tool starts its threads
# with _beginthreadex; -static links the thread library into the .exe.
set(CMAKE_C_COMPILER ${MEVROLXX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MEVROLXX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MEVROLXX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MEVROLXX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, the C++ runtime included: each .exe runs without a DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The Windows programs, the tests among them, run under wine in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../../tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)

# There is no cross-built GoogleTest package: build it from Debian's sources.
set(MEVROLXX_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from /usr/src/googletest")
