kvr_test(test_cli cli/test_cli.cpp LIBS kvr_doc)
# The test runs the program itself.
add_dependencies(test_cli kvr)
