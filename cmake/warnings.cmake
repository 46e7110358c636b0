# Compiler warnings for every target of the project; MEVROLXX_WERROR makes them errors.
function(mevrolxx_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${MEVROLXX_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
            -Wno-missing-field-initializers
            # GCC 12 reports impossible overlaps inside its own std::string concatenation at -O2.
            $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
            $<$<BOOL:${MEVROLXX_WERROR}>:-Werror>)
    endif()
endfunction()
