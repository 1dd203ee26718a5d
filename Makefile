# The two commands: `make demo` and `make test`. Both do their own set-up.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup build test demo demo-data fuzz clean

all: build

setup:
	@sh scripts/bootstrap

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The suite runs twice: a normal build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer.
ASAN_BUILD ?= $(BUILD)-asan
SANITIZE ?= 1

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
ifeq ($(SANITIZE),1)
	cmake -S . -B $(ASAN_BUILD) -DAGENDO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
endif

# libFuzzer targets in their own clang build, each run FUZZ_SECONDS seconds.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	sh fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The demo folder build/demo/, written by tools/mkappdb from tools/demo/demo.txt.
demo-data: build
	cmake --build $(BUILD) --target demo-data

demo: demo-data
	$(BUILD)/bin/agendo /H

clean:
	rm -rf $(BUILD)
