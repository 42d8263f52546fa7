# The JPEG decoder against libjpeg-turbo and stb_image on the same files.
target_link_libraries(bench_jpeg PRIVATE jpeg)
# Our decoder's hot loops want the same optimisation as the references get.
target_compile_options(bench_jpeg PRIVATE -Wno-unused-function)
