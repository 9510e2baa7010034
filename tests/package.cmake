# The installed program: a later start handing its file over, the install tree, the .deb.
kvr_test(test_instance package/test_instance.cpp LIBS kvr_test_support)
target_compile_definitions(test_instance PRIVATE KVR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(test_instance kvr)
