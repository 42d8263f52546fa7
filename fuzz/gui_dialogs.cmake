# Readers of the GUI layer: dialog files.
ld_fuzz_target(dialog_file dialog_file.cpp ${LD_ALL_LIBS})
