# Draws the example sheet from its text art and compares it with the shipped picture.
# EMULATOR: what runs the generator in a cross build, its words joined with "|"; empty otherwise.
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${GENERATOR} ${ART} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the sheet generator failed on ${ART}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${PICTURE} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
    message(FATAL_ERROR "${PICTURE} differs from what ${ART} draws; redraw it with the generator")
endif()
