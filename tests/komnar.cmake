kvr_test(test_komnar_block komnar/test_komnar_block.cpp LIBS kvr_doc)
