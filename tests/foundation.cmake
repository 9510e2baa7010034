kvr_test(test_number_text foundation/test_number_text.cpp LIBS kvr_doc)
