kvr_test(test_file_commands app/test_file_commands.cpp LIBS kvr_test_support)
kvr_test(test_file_forms app/test_file_forms.cpp LIBS kvr_test_support)
kvr_test(test_full_disk app/test_full_disk.cpp LIBS kvr_test_support)
# The test runs the program itself.
add_dependencies(test_full_disk kvr)
kvr_test(test_main_window app/test_main_window.cpp LIBS kvr_test_support)
kvr_test(test_single_instance app/test_single_instance.cpp LIBS kvr_test_support)
kvr_test(test_layout app/test_layout.cpp LIBS kvr_test_support)
# The same windows at twice the size, as on a high-resolution screen.
add_test(NAME test_layout_scale2 COMMAND test_layout)
set_tests_properties(test_layout_scale2 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LC_ALL=C.UTF-8;${KVR_SANITIZER_ENV}"
  TIMEOUT 300)
kvr_test(test_typing app/test_typing.cpp LIBS kvr_test_support)
find_package(Qt6 REQUIRED COMPONENTS Network)
kvr_test(test_display app/test_display.cpp LIBS Qt6::Network)
# The test runs the program itself.
add_dependencies(test_display kvr)
