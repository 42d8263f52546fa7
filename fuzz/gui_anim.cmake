# Readers of the GUI layer: command strings and key-frame animation files.
ld_fuzz_target(command_strings command_strings.cpp ${LD_ALL_LIBS})
ld_fuzz_target(anim_cfg anim_cfg.cpp ${LD_ALL_LIBS})
ld_fuzz_target(anim_xml anim_xml.cpp ${LD_ALL_LIBS})
ld_fuzz_target(anim_binary anim_binary.cpp ${LD_ALL_LIBS})
