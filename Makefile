# The two commands: `make demo` and `make test`. Both do their own set-up:
# the demo and make install need the build packages only (a new build folder
# is configured without the tests), make build and make test the test
# packages too.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# The folders given to make are taken as written, never expanded by make,
# and reach the shell in single quotes ($(call q,TEXT)), so that blanks,
# quotes, backticks and $(...) in them stay part of the path. Sub-makes
# (cmake's) get none of them.
PATH_VARIABLES = BUILD PREFIX DESTDIR BINDIR MANDIR MODULEDIR
$(foreach v,$(PATH_VARIABLES),$(if $(filter command line environment,$(origin $(v))),\
  $(eval override $(v) := $$(value $(v)))))
MAKEOVERRIDES =
q = '$(subst ','\'',$1)'

.PHONY: all setup setup-build programs build test demo demo-data install uninstall deb \
  fuzz bench clean

all: build

setup:
	@sh scripts/bootstrap build test

setup-build:
	@sh scripts/bootstrap build

# The programs, the module and mkappdb, and none of the test programs.
programs: setup-build
	@[ -f $(call q,$(BUILD)/CMakeCache.txt) ] || \
	  cmake -S . -B $(call q,$(BUILD)) -DAGENDO_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(call q,$(BUILD)) -j $(JOBS) --target programs

build: setup
	@grep -qx 'AGENDO_TESTS:BOOL=ON' $(call q,$(BUILD)/CMakeCache.txt) 2>/dev/null || \
	  cmake -S . -B $(call q,$(BUILD)) -DAGENDO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(call q,$(BUILD)) -j $(JOBS)

# The suite runs twice: a normal build (the default compiler, gcc), then one
# built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, so
# the tree builds with both; warnings are errors in both. clang's allocator
# reads the clock while it holds its lock when it may release memory to the
# system, and libfaketime's clock looks itself up with malloc on its first
# call: a program under faketime could hang there, so the release is off.
ASAN_BUILD ?= $(BUILD)-asan
SANITIZE ?= 1

test: build
	ctest --test-dir $(call q,$(BUILD)) --output-on-failure -j $(JOBS)
ifeq ($(SANITIZE),1)
	CC=clang CXX=clang++ cmake -S . -B $(call q,$(ASAN_BUILD)) -DAGENDO_TESTS=ON -DAGENDO_SANITIZE=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(call q,$(ASAN_BUILD)) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_release_to_os_interval_ms=-1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(call q,$(ASAN_BUILD)) --output-on-failure -j $(JOBS)
endif

# libFuzzer targets in their own clang build, each run FUZZ_SECONDS seconds.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@sh scripts/bootstrap build test fuzz
	sh fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The demo folder build/demo/, written by tools/mkappdb from tools/demo/demo.txt,
# dated from today or from DEMO_TODAY (YYYY-MM-DD; the README's examples use
# 2025-01-06).
DEMO_TODAY ?=
demo-data: programs
	DEMO_TODAY=$(DEMO_TODAY) cmake --build $(call q,$(BUILD)) --target demo-data

# The current week of the demo folder with notes, look-ahead items and the
# task file; it pages in a terminal and prints plain text when piped.
demo: demo-data
	$(call q,$(BUILD)/bin/agendo) /C $(call q,$(BUILD)/demo/APP.DB) /N /L /T $(call q,$(BUILD)/demo/TASKS.RTM)

# The programs and their manual pages under PREFIX, staged below DESTDIR
# when given. The programs are copied as built, never stripped: agendo
# carries its settings block, which agenset finds and rewrites in place.
# Over an installed agendo of the same version the new one gets its
# settings (agenset --show, then --set on the new copy before it takes the
# old one's place); over another version it starts with the shipped ones.
# The iCalendar module (agendo-ical.so) goes to MODULEDIR, by default
# lib/agendo beside BINDIR's folder ($(PREFIX)/lib/agendo for the default
# BINDIR), where agendo looks from its own folder. The build is configured
# with PREFIX and MODULEDIR each time (AGENDO_MODULE_DIR, the folder
# compiled into agendo as its own), so a new PREFIX rebuilds what depends
# on it. The module takes the old one's place by a rename, so that a run
# that has it open keeps its copy.
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man
# abspath splits at blanks: they are unit separators while it works.
blank := $(subst x, ,x)
unit := $(shell printf '\037')
MODULEDIR ?= $(subst $(unit),$(blank),$(abspath $(subst $(blank),$(unit),$(BINDIR))/../lib/agendo))
MODULES = agendo-ical.so
PROGRAMS = agendo agenset
MANPAGES = agendo.1 agenset.1
B = $(call q,$(BUILD))
DEST_BIN = $(call q,$(DESTDIR)$(BINDIR))
DEST_MAN = $(call q,$(DESTDIR)$(MANDIR)/man1)
DEST_MODULES = $(call q,$(DESTDIR)$(MODULEDIR))

install: setup-build
	@[ -f $(call q,$(BUILD)/CMakeCache.txt) ] || tests=-DAGENDO_TESTS=OFF; \
	cmake -S . -B $(B) $$tests --no-warn-unused-cli -DCMAKE_INSTALL_PREFIX=$(call q,$(PREFIX)) \
	  -DAGENDO_MODULE_DIR=$(call q,$(MODULEDIR)) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(B) -j $(JOBS) --target programs
	install -d $(DEST_BIN) $(DEST_MAN) $(DEST_MODULES)
	for m in $(MODULES); do \
	  to=$(DEST_MODULES)/$$m; \
	  install -m 0644 $(B)/bin/$$m "$$to.new" && mv -f "$$to.new" "$$to" || exit 1; \
	done
	@old=$(DEST_BIN)/agendo; settings=$(B)/installed-settings; \
	install -m 0755 $(B)/bin/agendo "$$old.new" || exit 1; \
	if [ -f "$$old" ]; then \
	  if $(B)/bin/agenset --show "$$old" >"$$settings" 2>"$$settings.err"; then \
	    $(B)/bin/agenset --set - "$$old.new" <"$$settings" || { rm -f "$$old.new"; exit 1; }; \
	    echo "The settings of the installed agendo are carried over to the new one."; \
	  elif grep -q "^Error! Version Mismatch" "$$settings.err"; then \
	    echo "The installed agendo is another version: the new one has the shipped defaults."; \
	  else \
	    cat "$$settings.err" >&2; rm -f "$$old.new"; exit 1; \
	  fi; \
	fi; \
	rm -f "$$settings" "$$settings.err"; mv -f "$$old.new" "$$old"
	install -m 0755 $(B)/bin/agenset $(DEST_BIN)/agenset
	for m in $(MANPAGES); do install -m 0644 "man/$$m" $(DEST_MAN)/"$$m" || exit 1; done

uninstall:
	for p in $(PROGRAMS); do rm -f $(DEST_BIN)/"$$p"; done
	for m in $(MANPAGES); do rm -f $(DEST_MAN)/"$$m"; done
	for m in $(MODULES); do rm -f $(DEST_MODULES)/"$$m"; done
	rmdir $(DEST_MODULES) 2>/dev/null || true

# The Debian package, built with debhelper from debian/ in a copy of the
# tree under $(BUILD)/deb (dpkg-buildpackage writes beside the tree it
# builds): $(BUILD)/deb/agendo_VERSION_ARCH.deb, then checked by lintian.
# The package's build runs no tests (nocheck; debian/rules builds none).
DEB_BUILD = $(BUILD)/deb
deb:
	@sh scripts/bootstrap deb
	rm -rf $(call q,$(DEB_BUILD)) && mkdir -p $(call q,$(DEB_BUILD)/agendo)
	tar --exclude='./build*' --exclude=./.git --exclude='*.swp' -cf - . | \
	  tar -xf - -C $(call q,$(DEB_BUILD)/agendo)
	cd $(call q,$(DEB_BUILD)/agendo) && DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)" \
	  dpkg-buildpackage -b -us -uc
	lintian --fail-on error,warning --tag-display-limit 0 $(call q,$(DEB_BUILD))/agendo_*.deb

# Every benchmark, printing its figures (BENCHMARKS.md): a Release build and
# the generated tables in build-bench/, the tables kept for the next run.
bench:
	@sh scripts/bootstrap build test bench
	sh bench/run_bench.sh

clean:
	rm -rf $(call q,$(BUILD))
