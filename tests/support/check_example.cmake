# Draws the example sheet from its text art and compares it with the shipped picture.
execute_process(COMMAND ${GENERATOR} ${ART} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the sheet generator failed on ${ART}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${PICTURE} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
    message(FATAL_ERROR "${PICTURE} differs from what ${ART} draws; redraw it with the generator")
endif()
