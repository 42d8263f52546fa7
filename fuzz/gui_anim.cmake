# Readers of the GUI layer: command strings and key-frame animation files.
ld_fuzz_target(command_strings command_strings.cpp ${LD_ALL_LIBS})
