kvr_test(test_project_file project/test_project_file.cpp LIBS kvr_cli_draw)
kvr_test(test_module_blocks project/test_module_blocks.cpp LIBS kvr_cli_draw)
kvr_test(test_module_pages project/test_module_pages.cpp LIBS kvr_doc)
