# The JPEG decoder against libjpeg-turbo and stb_image (compiled into the
# benchmark from Debian's header) on the same files.
target_link_libraries(bench_jpeg PRIVATE jpeg)
