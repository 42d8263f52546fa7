# Readers of pictures: the JPEG decoder, the picture store and the three pack loaders.
ld_fuzz_target(jpeg_decoder jpeg_decoder.cpp ${LD_ALL_LIBS})
ld_fuzz_target(picture_store picture_store.cpp ${LD_ALL_LIBS})
ld_fuzz_target(tga_pack tga_pack.cpp ${LD_ALL_LIBS})
ld_fuzz_target(jpm_pack jpm_pack.cpp ${LD_ALL_LIBS})
ld_fuzz_target(plain_jpeg_pack plain_jpeg_pack.cpp ${LD_ALL_LIBS})
