# MEVROLXX_FUZZ builds the libFuzzer target (clang only). Every target of the build is then
# compiled with coverage instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer.
option(MEVROLXX_FUZZ "Build the libFuzzer target (needs clang++)" OFF)
if(MEVROLXX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "MEVROLXX_FUZZ needs clang++ for libFuzzer")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer
                        -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
    # Settings of the tool that only the fuzz build changes: smaller output buffers for speed
    # (src/output/output_file.h), smaller pieces of preview image data for reach (png_writer.cpp).
    add_compile_definitions(MEVROLXX_FUZZ_BUILD)
    add_link_options(-fsanitize=address,undefined)
endif()
