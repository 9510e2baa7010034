kvr_test(test_volna_block volna/test_volna_block.cpp LIBS kvr_doc)
