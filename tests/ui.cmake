kvr_test(test_numeric_box ui/test_numeric_box.cpp LIBS kvr_test_support)
kvr_test(test_viewer_window ui/test_viewer_window.cpp LIBS kvr_test_support)
kvr_test(test_viewer ui/test_viewer.cpp LIBS kvr_test_support)
# A 1280 × 720 screen at 200 %.
kvr_test(test_viewer_small_screen ui/test_viewer_small_screen.cpp LIBS kvr_test_support)
set_property(TEST test_viewer_small_screen APPEND PROPERTY ENVIRONMENT
             "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/ui/small-screen.json"
             "QT_SCALE_FACTOR=2")
# Printing through a private print server (tests/ui/print_server.sh): started before the
# printing tests and stopped after them, whatever their outcome.
set(KVR_PRINT_STATE ${CMAKE_CURRENT_BINARY_DIR}/print-server)
add_test(NAME print_server_start
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/print_server.sh start ${KVR_PRINT_STATE})
add_test(NAME print_server_stop
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/print_server.sh stop ${KVR_PRINT_STATE})
set_tests_properties(print_server_start PROPERTIES FIXTURES_SETUP print_server TIMEOUT 60)
set_tests_properties(print_server_stop PROPERTIES FIXTURES_CLEANUP print_server TIMEOUT 60)

kvr_test(test_print ui/test_print.cpp LIBS kvr_test_support Cups::Cups)
add_dependencies(test_print kvr)
# A server that stops answering stands between the tests and the private one: a small proxy.
target_compile_definitions(test_print PRIVATE
                           KVR_STALL_PROXY="${CMAKE_CURRENT_SOURCE_DIR}/ui/stall_proxy.py")
# Each wait on a server that stops answering runs to its limit: the test takes minutes.
set_tests_properties(test_print PROPERTIES FIXTURES_REQUIRED print_server TIMEOUT 900)
# The user's own print settings (a default queue of ~/.cups/lpoptions, $PRINTER) stay out.
set_property(TEST test_print APPEND PROPERTY ENVIRONMENT
             "KVR_PRINT_STATE=${KVR_PRINT_STATE};HOME=${CMAKE_CURRENT_BINARY_DIR}/print-home")
set_property(TEST test_print PROPERTY ENVIRONMENT_MODIFICATION "PRINTER=unset:;LPDEST=unset:")
# The installed program: a later start handing its file over, the install tree, the .deb.
