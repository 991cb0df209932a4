# Thin wrapper over CMake: `make run` builds tevo and runs it on the sample
# library, `make test` builds everything and runs every test. `make bench`
# times a Release tevo against wc, grep and its peers (bench/run.sh);
# `make bench-micro` builds and runs the Google Benchmark microbenchmarks.
BUILD ?= build
MICRO_BUILD ?= build-micro
JOBS ?= $(shell nproc)
# `make install` installs under PREFIX (below DESTDIR when that is set); the
# program reads the library installed there, so the build is configured for it.
PREFIX ?= /usr/local
# `make package` builds the Debian package in a build of its own, for /usr.
PACKAGE_BUILD ?= $(BUILD)-package

MAKEFLAGS += --no-print-directory

.PHONY: all build run test test-quick install package bench bench-micro format clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tevo
	./$(BUILD)/tevo $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-quick: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE long

install:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	cmake --build $(BUILD) -j $(JOBS) --target tevo tevo_docs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

package:
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	@ls $(PACKAGE_BUILD)/*.deb

bench:
	bench/run.sh

bench-micro:
	cmake -S . -B $(MICRO_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTEVO_BENCHMARKS=ON
	cmake --build $(MICRO_BUILD) -j $(JOBS) --target tevo_bench
	./$(MICRO_BUILD)/bench/tevo_bench $(ARGS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
