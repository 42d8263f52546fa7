# The level files: the binary level map and the level options.
ld_fuzz_target(level_map level_map.cpp ${LD_ALL_LIBS})
ld_fuzz_target(level_options level_options.cpp ${LD_ALL_LIBS})
