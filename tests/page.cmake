kvr_test(test_print_line page/test_print_line.cpp LIBS kvr_doc)
kvr_test(test_painter_surface page/test_painter_surface.cpp LIBS kvr_doc)
kvr_test(test_figure page/test_figure.cpp LIBS kvr_doc)
