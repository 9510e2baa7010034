kvr_test(test_instance packaging/test_instance.cpp LIBS kvr_test_support)
target_compile_definitions(test_instance PRIVATE KVR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(test_instance kvr)

# The package tests build a Release program of their own (not the sanitizer build), install it
# into a DESTDIR and build the .deb from it.
set(KVR_PACKAGE_BUILD ${CMAKE_CURRENT_BINARY_DIR}/package-build)
set(KVR_PACKAGE_ROOT ${CMAKE_CURRENT_BINARY_DIR}/package-root)
add_test(NAME package_build
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/build_package.sh ${CMAKE_SOURCE_DIR}
                 ${KVR_PACKAGE_BUILD} ${KVR_PACKAGE_ROOT} ${CMAKE_CXX_COMPILER})
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP kvr_package TIMEOUT 1800)

kvr_test(test_package packaging/test_package.cpp LIBS kvr_doc)
target_compile_definitions(test_package PRIVATE KVR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                           KVR_PACKAGE_BUILD="${KVR_PACKAGE_BUILD}" KVR_PACKAGE_ROOT="${KVR_PACKAGE_ROOT}")
add_dependencies(test_package kvr)
set_tests_properties(test_package PROPERTIES FIXTURES_REQUIRED kvr_package TIMEOUT 900)
