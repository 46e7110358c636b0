# Windows x86-64 cross build with Debian's MinGW-w64; the tests run under wine.
set(MEVROLXX_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
