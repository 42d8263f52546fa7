# Readers of the data layer: cfg text and binary cfg, CSV, INI and XML.
ld_fuzz_target(cfg_text cfg_text.cpp ${LD_ALL_LIBS})
ld_fuzz_target(cfg_binary cfg_binary.cpp ${LD_ALL_LIBS})
ld_fuzz_target(csv_dataset csv_dataset.cpp ${LD_ALL_LIBS})
ld_fuzz_target(ini_dataset ini_dataset.cpp ${LD_ALL_LIBS})
ld_fuzz_target(xml_dataset xml_dataset.cpp ${LD_ALL_LIBS})
