# Tracker-module music through the music player's input.
ld_fuzz_target(tracker_module tracker_module.cpp ${LD_ALL_LIBS})
