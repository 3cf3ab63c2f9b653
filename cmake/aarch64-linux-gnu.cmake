# Cross build for ARM64 (the processors phones use) with Debian's cross
# compiler; the tests run under qemu's user-mode emulator. Only the parts with
# no desktop-only code are built (QV_RULES_ONLY).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries come from Debian's arm64 packages (multiarch), which live beside
# the host's under /usr/lib/aarch64-linux-gnu; the C and C++ runtimes from the
# cross toolchain's own folder.
set(jsoncpp_DIR /usr/lib/aarch64-linux-gnu/cmake/jsoncpp CACHE PATH "arm64 jsoncpp")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

set(QV_RULES_ONLY ON CACHE BOOL "" FORCE)
