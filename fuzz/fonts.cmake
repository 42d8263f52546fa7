# Readers of font pictures.
ld_fuzz_target(old_font old_font.cpp ${LD_ALL_LIBS})
