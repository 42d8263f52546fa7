# The full-screen bench drives the SDL back end under Xvfb and a window manager,
# with the end-to-end tests' helpers.
find_package(X11 REQUIRED)
find_package(GTest REQUIRED)
target_link_libraries(bench_fullscreen PRIVATE X11::X11 GTest::gtest)
target_compile_definitions(bench_fullscreen PRIVATE LD_GAME_PATH="$<TARGET_FILE:LanternDusk>"
                                                    LD_DATA_DIR="${PROJECT_BINARY_DIR}/data"
                                                    LD_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
