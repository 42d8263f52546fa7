# The campaign list read from the levels folder.
ld_fuzz_target(level_list level_list.cpp ${LD_ALL_LIBS})
