# cmake -DBINARY=path [-DFORBIDDEN=Gui|Widgets] -P CheckNoWidgets.cmake: fails when the program
# loads a Qt library of that list (default: the widget libraries) or, with FORBIDDEN given,
# libcups.
execute_process(COMMAND readelf -d "${BINARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${BINARY}")
endif()
if(NOT FORBIDDEN)
  set(FORBIDDEN "Widgets|PrintSupport")
  set(cups "")
else()
  set(cups "|\\[libcups[^]]*\\]")
endif()
string(REGEX MATCHALL "\\[libQt[0-9]*(${FORBIDDEN})[^]]*\\]${cups}" found "${dynamic}")
if(found)
  message(FATAL_ERROR "${BINARY} loads ${found}: it must not need them")
endif()
