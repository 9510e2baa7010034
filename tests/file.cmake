kvr_test(test_project_file file/test_project_file.cpp LIBS kvr_cli)
kvr_test(test_file_commands file/test_file_commands.cpp LIBS kvr_test_support)
kvr_test(test_file_forms file/test_file_forms.cpp LIBS kvr_test_support)
