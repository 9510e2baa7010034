kvr_test(test_json_values format/test_json_values.cpp LIBS kvr_doc)
kvr_test(test_fields format/test_fields.cpp LIBS kvr_doc)
kvr_test(test_atomic_write format/test_atomic_write.cpp LIBS kvr_doc)
kvr_test(test_fixed_text format/test_fixed_text.cpp LIBS kvr_doc)
# `kvr build` over a read-only file is run as the built program.
add_dependencies(test_atomic_write kvr)
