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
# `make dist` writes the source archive of the checked-in tree to DIST.
DIST ?= $(BUILD)-dist

MAKEFLAGS += --no-print-directory

.PHONY: all build run test test-quick install uninstall dist package bench bench-micro format clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tevo
	./$(BUILD)/tevo $(ARGS)

# The test of the label `npm` compares the checked-in tables of two npm packages
# with the packages themselves, installed beforehand: it is left out here
# (`ctest --test-dir build -L npm` runs it), so that no test reaches a registry.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE npm

test-quick: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'long|npm'

install:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	cmake --build $(BUILD) -j $(JOBS) --target tevo tevo_docs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# Removes what the last `make install` of this build wrote (its manifest).
uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

# The committed tree of HEAD as tevo-<version>.tar.gz; git dates its files by
# the commit, so the same commit gives the same archive.
dist:
	@mkdir -p $(DIST)
	version=$$(sed -n '1s/^tevo (\([^)]*\)).*/\1/p' debian/changelog) && \
	git archive --format=tar.gz --prefix=tevo-$$version/ -o $(DIST)/tevo-$$version.tar.gz HEAD && \
	ls $(DIST)/tevo-$$version.tar.gz

# The Debian binary package from debian/, written to the parent folder.
package:
	dpkg-buildpackage -us -uc -b

bench:
	bench/run.sh

bench-micro:
	cmake -S . -B $(MICRO_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTEVO_BENCHMARKS=ON
	cmake --build $(MICRO_BUILD) -j $(JOBS) --target tevo_bench
	./$(MICRO_BUILD)/bench/tevo_bench $(ARGS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(DIST)
