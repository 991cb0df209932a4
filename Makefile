# Thin wrapper over CMake: `make run` builds tevo and runs it on the sample
# library, `make test` builds everything and runs every test. `make bench`
# times a Release tevo against wc, grep and its peers (bench/run.sh);
# `make bench-micro` builds and runs the Google Benchmark microbenchmarks.
BUILD ?= build
MICRO_BUILD ?= build-micro
JOBS ?= $(shell nproc)

.PHONY: all build run test test-quick bench bench-micro format clean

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

bench:
	bench/run.sh

bench-micro:
	cmake -S . -B $(MICRO_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTEVO_BENCHMARKS=ON
	cmake --build $(MICRO_BUILD) -j $(JOBS) --target tevo_bench
	./$(MICRO_BUILD)/bench/tevo_bench $(ARGS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
