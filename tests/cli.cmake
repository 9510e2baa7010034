kvr_test(test_cli cli/test_cli.cpp LIBS kvr_doc)
# The test runs the program itself.
add_dependencies(test_cli kvr)
kvr_test(test_cli_args cli/test_cli_args.cpp LIBS kvr_cli_draw)
add_dependencies(test_cli_args kvr)
kvr_test(test_cli_libraries cli/test_cli_libraries.cpp LIBS Qt6::Core)
add_dependencies(test_cli_libraries kvr)
