# How many jobs builds and test runs take at once: CMake's own
# CMAKE_BUILD_PARALLEL_LEVEL where it is set (to share a machine), else one
# per processor. `cmake --build` reads it from the environment.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
