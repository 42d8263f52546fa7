# Readers of the GUI layer: dialog files.
ld_fuzz_target(dialog_file dialog_file.cpp ${LD_ALL_LIBS})
ld_fuzz_target(dialog_xml_file dialog_xml_file.cpp ${LD_ALL_LIBS})
