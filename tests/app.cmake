kvr_test(test_file_commands app/test_file_commands.cpp LIBS kvr_test_support)
kvr_test(test_file_forms app/test_file_forms.cpp LIBS kvr_test_support)
kvr_test(test_full_disk app/test_full_disk.cpp LIBS kvr_test_support)
# The test runs the program itself.
add_dependencies(test_full_disk kvr)
kvr_test(test_main_window app/test_main_window.cpp LIBS kvr_test_support)
kvr_test(test_single_instance app/test_single_instance.cpp LIBS kvr_test_support)
# The test runs the program itself, also as a second user.
add_dependencies(test_single_instance kvr)
kvr_test(test_layout app/test_layout.cpp LIBS kvr_test_support)
# The same windows at twice the size, as on a high-resolution screen.
add_test(NAME test_layout_scale2 COMMAND test_layout)
set_tests_properties(test_layout_scale2 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LC_ALL=C.UTF-8;${KVR_SANITIZER_ENV}"
  TIMEOUT 300)
kvr_test(test_typing app/test_typing.cpp LIBS kvr_test_support)
kvr_test(test_unsaved_changes app/test_unsaved_changes.cpp LIBS kvr_test_support)
find_package(Qt6 REQUIRED COMPONENTS Network)
kvr_test(test_display app/test_display.cpp LIBS Qt6::Network)
# The test runs the program itself.
add_dependencies(test_display kvr)
# The modal windows under a real window manager, and the same test headless.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(KVR_XCB IMPORTED_TARGET xcb)
endif()
if(KVR_XCB_FOUND)
  kvr_test(test_window_manager app/test_window_manager.cpp LIBS kvr_test_support PkgConfig::KVR_XCB)
  add_dependencies(test_window_manager kvr)
  add_test(NAME test_window_manager_headless COMMAND test_window_manager)
  set_tests_properties(test_window_manager_headless PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KVR_NO_WINDOW_MANAGER=1;LC_ALL=C.UTF-8;${KVR_SANITIZER_ENV}"
    TIMEOUT 300)
else()
  message(WARNING "libxcb1-dev is missing: the window manager's test is not built")
endif()
