# The idle bench runs the real program under Xvfb.
find_package(X11 REQUIRED)
target_link_libraries(bench_idle PRIVATE X11::X11)
target_compile_definitions(bench_idle PRIVATE LD_GAME_PATH="$<TARGET_FILE:LanternDusk>"
                                              LD_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(bench_idle LanternDusk sample_data)
