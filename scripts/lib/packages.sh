# install_missing PACKAGE...: installs the Debian packages that are missing,
# as root; otherwise prints the apt-get line to run and fails.
install_missing() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages; as root, run:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
# Every package the builds, the tests and the release need (Debian 12's).
project_packages=(
    cmake make g++ libgtest-dev libbenchmark-dev
    g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine64
    clang-tidy cppcheck clang-format strace clang libclang-rt-14-dev strip-nondeterminism
    e2fsprogs bsdutils git wixl msitools python3-olefile python3-pefile osslsigncode openssl locales
)
