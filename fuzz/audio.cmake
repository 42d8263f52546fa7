# Readers of the audio data: Ogg Vorbis sounds, the sound-event table and the
# music list.
ld_fuzz_target(ogg_sound ogg_sound.cpp ${LD_ALL_LIBS})
ld_fuzz_target(sound_table sound_table.cpp ${LD_ALL_LIBS})
ld_fuzz_target(music_list music_list.cpp ${LD_ALL_LIBS})
# The further players' readers: canonical WAV headers and MIDI files.
ld_fuzz_target(wav_file wav_file.cpp ${LD_ALL_LIBS})
ld_fuzz_target(midi_file midi_file.cpp ${LD_ALL_LIBS})
