# The particle effect reader, and a short run of the effect it describes.
ld_fuzz_target(particle_effect particle_effect.cpp ${LD_ALL_LIBS})
