# The blit benchmark composes the same work with pixman.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_blit PRIVATE PkgConfig::PIXMAN)
