kvr_test(test_catalogue_read catalog/test_catalogue_read.cpp LIBS kvr_doc)
target_include_directories(test_catalogue_read PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
kvr_test(test_catalogue_cli catalog/test_catalogue_cli.cpp LIBS kvr_doc)
target_include_directories(test_catalogue_cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
# The test runs the program itself.
add_dependencies(test_catalogue_cli kvr)
kvr_test(test_catalogue_picker catalog/test_catalogue_picker.cpp LIBS kvr_test_support)
target_compile_definitions(test_catalogue_read PRIVATE KVR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
