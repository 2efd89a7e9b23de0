// The target that compiles the build's one precompiled header (cmake/Trovex.cmake).
