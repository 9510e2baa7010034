kvr_test(test_rosna_block rosna/test_rosna_block.cpp LIBS kvr_doc)
