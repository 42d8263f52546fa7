# Readers of the bitmap fonts: the fonts configuration with its code pages, glyph
# sheets, and message tables.
ld_fuzz_target(fonts_config fonts_config.cpp ${LD_ALL_LIBS})
ld_fuzz_target(fonts_glyph_sheet fonts_glyph_sheet.cpp ${LD_ALL_LIBS})
ld_fuzz_target(message_table message_table.cpp ${LD_ALL_LIBS})
