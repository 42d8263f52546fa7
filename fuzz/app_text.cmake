ld_fuzz_target(fuzz_wstring_utf8 ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_wstring_utf8.cpp ${LD_ALL_LIBS})
