kvr_test(test_check_cli check/test_check_cli.cpp LIBS kvr_doc)
# The test runs the program itself.
add_dependencies(test_check_cli kvr)
kvr_test(test_group_check check/test_group_check.cpp LIBS kvr_test_support)
kvr_test(test_group_window check/test_group_window.cpp LIBS kvr_test_support)
kvr_test(test_group_links check/test_group_links.cpp LIBS kvr_test_support)
# The test runs the program itself.
add_dependencies(test_group_links kvr)
