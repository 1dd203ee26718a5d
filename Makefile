# The two commands: `make demo` and `make test`. Both do their own set-up.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup build test demo demo-data install uninstall fuzz bench clean

all: build

setup:
	@sh scripts/bootstrap

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The suite runs twice: a normal build (the default compiler, gcc), then one
# built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, so
# the tree builds with both; warnings are errors in both. clang's allocator
# reads the clock while it holds its lock when it may release memory to the
# system, and libfaketime's clock looks itself up with malloc on its first
# call: a program under faketime could hang there, so the release is off.
ASAN_BUILD ?= $(BUILD)-asan
SANITIZE ?= 1

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
ifeq ($(SANITIZE),1)
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DAGENDO_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_release_to_os_interval_ms=-1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
endif

# libFuzzer targets in their own clang build, each run FUZZ_SECONDS seconds.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	sh fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The demo folder build/demo/, written by tools/mkappdb from tools/demo/demo.txt,
# dated from today or from DEMO_TODAY (YYYY-MM-DD; the README's examples use
# 2025-01-06).
DEMO_TODAY ?=
demo-data: build
	DEMO_TODAY=$(DEMO_TODAY) cmake --build $(BUILD) --target demo-data

# The current week of the demo folder with notes, look-ahead items and the
# task file; it pages in a terminal and prints plain text when piped.
demo: demo-data
	$(BUILD)/bin/agendo /C $(BUILD)/demo/APP.DB /N /L /T $(BUILD)/demo/TASKS.RTM

# The programs and their manual pages under PREFIX, staged below DESTDIR
# when given. The programs are copied as built, never stripped: agendo
# carries its settings block, which agenset finds and rewrites in place.
# Over an installed agendo of the same version the new one gets its
# settings (agenset --show, then --set on the new copy before it takes the
# old one's place); over another version it starts with the shipped ones.
# agendo opens its iCalendar module (agendo-ical.so) from ../lib/agendo
# beside its own folder, so the module goes there from BINDIR
# ($(PREFIX)/lib/agendo for the default BINDIR). The module takes the old
# one's place by a rename, so that a run that has it open keeps its copy.
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man
override MODULEDIR = $(abspath $(BINDIR)/../lib/agendo)
MODULES = agendo-ical.so
PROGRAMS = agendo agenset
MANPAGES = agendo.1 agenset.1

install: build
	install -d "$(DESTDIR)$(BINDIR)" "$(DESTDIR)$(MANDIR)/man1" "$(DESTDIR)$(MODULEDIR)"
	for m in $(MODULES); do \
	  to="$(DESTDIR)$(MODULEDIR)/$$m"; \
	  install -m 0644 "$(BUILD)/bin/$$m" "$$to.new" && mv -f "$$to.new" "$$to" || exit 1; \
	done
	@old="$(DESTDIR)$(BINDIR)/agendo"; settings="$(BUILD)/installed-settings"; \
	install -m 0755 "$(BUILD)/bin/agendo" "$$old.new" || exit 1; \
	if [ -f "$$old" ]; then \
	  if "$(BUILD)/bin/agenset" --show "$$old" >"$$settings" 2>"$$settings.err"; then \
	    "$(BUILD)/bin/agenset" --set - "$$old.new" <"$$settings" || { rm -f "$$old.new"; exit 1; }; \
	    echo "The settings of the installed agendo are carried over to the new one."; \
	  elif grep -q "^Error! Version Mismatch" "$$settings.err"; then \
	    echo "The installed agendo is another version: the new one has the shipped defaults."; \
	  else \
	    cat "$$settings.err" >&2; rm -f "$$old.new"; exit 1; \
	  fi; \
	fi; \
	rm -f "$$settings" "$$settings.err"; mv -f "$$old.new" "$$old"
	install -m 0755 "$(BUILD)/bin/agenset" "$(DESTDIR)$(BINDIR)/agenset"
	for m in $(MANPAGES); do install -m 0644 "man/$$m" "$(DESTDIR)$(MANDIR)/man1/$$m" || exit 1; done

uninstall:
	for p in $(PROGRAMS); do rm -f "$(DESTDIR)$(BINDIR)/$$p"; done
	for m in $(MANPAGES); do rm -f "$(DESTDIR)$(MANDIR)/man1/$$m"; done
	for m in $(MODULES); do rm -f "$(DESTDIR)$(MODULEDIR)/$$m"; done
	rmdir "$(DESTDIR)$(MODULEDIR)" 2>/dev/null || true

# Every benchmark, printing its figures (BENCHMARKS.md): a Release build and
# the generated tables in build-bench/, the tables kept for the next run.
bench: setup
	sh bench/run_bench.sh

clean:
	rm -rf $(BUILD)
