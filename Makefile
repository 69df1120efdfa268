# LockDesk: make run | make test | make bench | make fuzz | make deb
BUILD        ?= build
BENCHBUILD   ?= build-release
SANBUILD     ?= build-san
DEBBUILD     ?= build-deb
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build suite program configure-san sanitized check check-san run test test-phases run-phases bench fuzz deb clean format
# Extra arguments for both configure steps (e.g. -DCMAKE_CXX_COMPILER_LAUNCHER=... from
# scripts/time-build.sh).
CMAKE_ARGS   ?=

all: build

deps:
	@bash scripts/install-deps.sh

# New build folders use Ninja (scripts/install-deps.sh installs it); a folder configured
# before keeps its generator.
GENERATOR = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

configure: deps
	@cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null

# Everything: the program, the tools, every test and benchmark.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# What `make test` runs in the plain build: everything but the logic tests, which it runs in
# the sanitized build.
suite: configure
	@cmake --build $(BUILD) -j $(JOBS) --target suite

# The program and lockcard, which plays the card holder and the locks beside the virtual
# encoder: `make run` starts as soon as they are built, without the tests and benchmarks.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target lockdesk lockcard

run: program
	@bash scripts/run.sh $(BUILD)/src/app/lockdesk

# The logic libraries, their tests and the fuzz targets under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang).
configure-san: deps
	@CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) $(call GENERATOR,$(SANBUILD)) -DCMAKE_BUILD_TYPE=Debug -DLOCKDESK_SANITIZE=ON $(CMAKE_ARGS) >/dev/null

sanitized: configure-san
	@cmake --build $(SANBUILD) -j $(JOBS) --target sanitized

# The whole suite: the window tests (and the others without the label "logic") in the plain
# build, then the logic tests under the sanitizers and every fuzz target over its corpus plus
# a short burst. scripts/time-build.sh times these phases one by one.
TEST_PHASES = configure suite configure-san sanitized check check-san
test: $(TEST_PHASES)

test-phases:
	@echo $(TEST_PHASES)

run-phases:
	@echo configure program

# The window tests spend most of their time waiting (the device worker's polls, the database
# server, timers), so twice as many run at once as there are cores.
check:
	@LOCKDESK_TEST_JOBS=$$(( $(JOBS) * 2 )) bash scripts/test.sh $(BUILD) -LE logic

check-san:
	@bash scripts/test.sh $(SANBUILD) -L 'logic|fuzz'

fuzz: sanitized
	@bash scripts/fuzz.sh $(SANBUILD) $(FUZZ_SECONDS)

bench: deps
	@cmake -S . -B $(BENCHBUILD) $(call GENERATOR,$(BENCHBUILD)) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh $(BENCHBUILD)

# The Debian package lockdesk_<version>_<arch>.deb (and lockdesk-dbgsym) in $(DEBBUILD)/, from a
# Release build of its own; install it with `apt install ./$(DEBBUILD)/lockdesk_<version>_amd64.deb`.
deb: deps
	@bash scripts/deb.sh $(DEBBUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(SANBUILD) $(DEBBUILD)
