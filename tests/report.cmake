kvr_test(test_print_line report/test_print_line.cpp LIBS kvr_doc)
kvr_test(test_painter_surface report/test_painter_surface.cpp LIBS kvr_doc)
kvr_test(test_viewer report/test_viewer.cpp LIBS kvr_test_support)
