kvr_test(test_project_file project/test_project_file.cpp LIBS kvr_cli)
