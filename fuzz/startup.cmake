# The start-up options file with its language list.
ld_fuzz_target(startup_options startup_options.cpp ${LD_ALL_LIBS})
