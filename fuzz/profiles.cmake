# Readers of the player's files: options with profiles, and the top scores.
ld_fuzz_target(profiles_options profiles_options.cpp ${LD_ALL_LIBS})
ld_fuzz_target(profiles_topscores profiles_topscores.cpp ${LD_ALL_LIBS})
