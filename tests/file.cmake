kvr_test(test_project_file file/test_project_file.cpp LIBS kvr_cli)
kvr_test(test_file_commands file/test_file_commands.cpp LIBS kvr_test_support)
kvr_test(test_file_forms file/test_file_forms.cpp LIBS kvr_test_support)
kvr_test(test_json_values file/test_json_values.cpp LIBS kvr_doc)
kvr_test(test_fields file/test_fields.cpp LIBS kvr_doc)
kvr_test(test_atomic_write file/test_atomic_write.cpp LIBS kvr_doc)
kvr_test(test_full_disk file/test_full_disk.cpp LIBS kvr_test_support)
# The test runs the program itself.
add_dependencies(test_full_disk kvr)
