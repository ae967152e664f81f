# Installs the packages the build needs when one of them is missing.
# Sourced by run.sh and test.sh.  The window font is compiled into the
# programs and no test needs a system font; the message boxes shown before the
# window exists take a system font, which Qt's own dependencies install
# (fontconfig pulls one in).
configurator_packages=(cmake g++ ninja-build qtbase5-dev libgtest-dev)

ensure_deps() {
    local missing=()
    for pkg in "${configurator_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

# configure_and_build <build dir> [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}
