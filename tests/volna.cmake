kvr_test(test_volna_block volna/test_volna_block.cpp LIBS kvr_doc)
kvr_test(test_volna_calc volna/test_volna_calc.cpp LIBS kvr_calc)
kvr_test(test_volna_graph volna/test_volna_graph.cpp LIBS kvr_doc)
kvr_test(test_volna_report volna/test_volna_report.cpp LIBS kvr_doc)
