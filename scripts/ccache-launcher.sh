# Sourced by setup.sh and fuzz-smoke.sh: sets `launcher` to the CMake option that runs
# the compiler through ccache (empty without ccache). Paths are hashed relative to the
# checkout, so a clone elsewhere (CI's) reuses the objects the developer's build made;
# the sloppiness lets files compiled with a precompiled header be cached too.
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache")
fi
