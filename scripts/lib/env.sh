# Shared by the scripts: where the checkout is and how the compiler cache is set up, so clean clones in
# other folders reuse one cache.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export CCACHE_BASEDIR="$repo_root"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/reelmonde-ccache}"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
mkdir -p "$CCACHE_DIR" 2>/dev/null || export CCACHE_DIR="$HOME/.cache/reelmonde-ccache"
# The remembered clean results of clang-tidy and clazy, shared the same way.
export REELMONDE_LINT_CACHE="${REELMONDE_LINT_CACHE:-/var/cache/reelmonde-lint}"
mkdir -p "$REELMONDE_LINT_CACHE" 2>/dev/null || export REELMONDE_LINT_CACHE="$HOME/.cache/reelmonde-lint"
