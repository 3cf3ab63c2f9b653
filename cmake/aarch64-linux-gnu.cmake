# Cross build for ARM64 (the processors phones use) with Debian's cross
# compiler; the tests run under qemu's user-mode emulator. Only the parts with
# no desktop-only code are built (QV_PORTABLE_ONLY).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries come from Debian's arm64 packages (multiarch), which live beside
# the host's under /usr/lib/aarch64-linux-gnu; so do the C and C++ runtimes
# the programs run with. The emulator looks for the loader at its own path
# (-L /): the loader of the cross toolchain's folder with the multiarch C
# library (another build of it) hangs the first thread a program starts.
set(jsoncpp_DIR /usr/lib/aarch64-linux-gnu/cmake/jsoncpp CACHE PATH "arm64 jsoncpp")
set(pugixml_DIR /usr/lib/aarch64-linux-gnu/cmake/pugixml CACHE PATH "arm64 pugixml")
# pkg-config (libcurl is found through it) reads the arm64 packages' files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

set(QV_PORTABLE_ONLY ON CACHE BOOL "" FORCE)
