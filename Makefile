# The two commands: `make demo` and `make test`. Both do their own set-up.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup build test demo demo-data clean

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

# The demo folder build/demo/, written by tools/mkappdb from tools/demo/demo.txt.
demo-data: build
	cmake --build $(BUILD) --target demo-data

# The current week of the demo folder with notes, look-ahead items and the
# task file; it pages in a terminal and prints plain text when piped.
demo: demo-data
	$(BUILD)/bin/agendo /C $(BUILD)/demo/APP.DB /N /L /T $(BUILD)/demo/TASKS.RTM

clean:
	rm -rf $(BUILD)
