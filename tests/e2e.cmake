kvr_test(test_layout e2e/test_layout.cpp LIBS kvr_test_support)
kvr_test(test_typing e2e/test_typing.cpp LIBS kvr_test_support)
