# Typed, pasted and clicked input reaching a text edit.
ld_fuzz_target(text_edit_input text_edit_input.cpp ${LD_ALL_LIBS})
ld_fuzz_target(old_control_cfg old_control_cfg.cpp ${LD_ALL_LIBS})
ld_fuzz_target(push_controls_cfg push_controls_cfg.cpp ${LD_ALL_LIBS})
