# The blit benchmark composes the same work with pixman.
if(NOT TARGET PkgConfig::PIXMAN)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
target_link_libraries(bench_blit PRIVATE PkgConfig::PIXMAN)
