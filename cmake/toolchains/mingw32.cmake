# Windows i686 cross build with Debian's MinGW-w64; the tests run under 32-bit wine.
set(MEVROLXX_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
