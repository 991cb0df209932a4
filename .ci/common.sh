# What the CI scripts share; sourced from the checkout's root.

# The build folder NAME as an absolute path; a relative one is taken from the
# checkout.
build_folder() {
    case $1 in
    /*) echo "$1" ;;
    *) echo "$PWD/$1" ;;
    esac
}

# The packages the test suite needs and the machine lacks, one a line.
missing_suite_packages() {
    command -v cmake >/dev/null || echo cmake
    command -v g++ >/dev/null || echo g++
    command -v make >/dev/null || echo make
    [ -f /usr/include/gtest/gtest.h ] || echo libgtest-dev
    # The clock tests run in named time zones.
    [ -f /usr/share/zoneinfo/Pacific/Kiritimati ] || echo tzdata
}

# Installs the packages named, when there are any, with apt-get.
install_packages() {
    [ $# -gt 0 ] || return 0
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y "$@"
}
