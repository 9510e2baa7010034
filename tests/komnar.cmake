kvr_test(test_komnar_block komnar/test_komnar_block.cpp LIBS kvr_doc)
kvr_test(test_komnar_factors komnar/test_komnar_factors.cpp LIBS kvr_calc)
kvr_test(test_komnar_calc komnar/test_komnar_calc.cpp LIBS kvr_calc)
kvr_test(test_komnar_report komnar/test_komnar_report.cpp LIBS kvr_doc)
