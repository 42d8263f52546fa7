# The engine's frame against the same scene composed whole with pixman.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::PIXMAN)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
target_link_libraries(bench_engine_frame PRIVATE PkgConfig::PIXMAN)
