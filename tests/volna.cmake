kvr_test(test_volna_block volna/test_volna_block.cpp LIBS kvr_doc)
kvr_test(test_volna_calc volna/test_volna_calc.cpp LIBS kvr_calc)
