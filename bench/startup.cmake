# The start-up bench runs the game headless over the sample data.
target_compile_definitions(bench_startup PRIVATE LD_DATA_DIR="${PROJECT_BINARY_DIR}/data")
add_dependencies(bench_startup sample_data)
