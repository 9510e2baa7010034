kvr_test(test_rosna_calc rosna/test_rosna_calc.cpp LIBS kvr_calc Qt6::Core)
kvr_test(test_rosna_report rosna/test_rosna_report.cpp LIBS kvr_doc)
kvr_test(test_rosna_form rosna/test_rosna_form.cpp LIBS kvr_test_support)
