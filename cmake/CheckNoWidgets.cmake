# cmake -DBINARY=path -P CheckNoWidgets.cmake: fails when the program loads a widget library.
execute_process(COMMAND readelf -d "${BINARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${BINARY}")
endif()
string(REGEX MATCHALL "\\[libQt[0-9]*(Widgets|PrintSupport)[^]]*\\]" widgets "${dynamic}")
if(widgets)
  message(FATAL_ERROR "${BINARY} loads ${widgets}: the document layer and the headless commands must not need Qt Widgets")
endif()
