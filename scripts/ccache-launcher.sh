# Sourced by setup.sh and fuzz-smoke.sh (with `root` set to the checkout): sets `launcher`
# to the CMake option that runs the compiler through ccache (empty without ccache).
# Paths are hashed relative to the checkout and the build folder's own path is left out
# of the hash, so a clone elsewhere (CI's) reuses the objects the developer's build made.
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;ccache")
fi
