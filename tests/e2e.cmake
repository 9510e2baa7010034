kvr_test(test_layout e2e/test_layout.cpp LIBS kvr_test_support)
kvr_test(test_typing e2e/test_typing.cpp LIBS kvr_test_support)
find_package(Qt6 REQUIRED COMPONENTS Network)
kvr_test(test_display e2e/test_display.cpp LIBS Qt6::Network)
# The test runs the program itself.
add_dependencies(test_display kvr)
