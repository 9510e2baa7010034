kvr_test(test_project_file file/test_project_file.cpp LIBS kvr_cli)
