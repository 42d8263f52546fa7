# Text that comes from outside through the platform layer (clipboard, typed text).
ld_fuzz_target(clipboard_text clipboard_text.cpp ${LD_ALL_LIBS})
