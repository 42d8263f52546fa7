# Readers of the shell's own stores and the cfg form of the fonts configuration.
ld_fuzz_target(registry_store registry_store.cpp ${LD_ALL_LIBS})
ld_fuzz_target(fonts_cfg_config fonts_cfg_config.cpp ${LD_ALL_LIBS})
