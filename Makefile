# LockDesk: make run | make test | make bench | make fuzz
BUILD        ?= build
BENCHBUILD   ?= build-release
SANBUILD     ?= build-san
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build configure-san sanitized check check-san run test bench fuzz clean format
# Extra arguments for both configure steps (e.g. -DCMAKE_CXX_COMPILER_LAUNCHER=... from
# scripts/time-build.sh).
CMAKE_ARGS   ?=

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/src/app/lockdesk

# The logic libraries, their tests and the fuzz targets under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang).
configure-san: deps
	@CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DLOCKDESK_SANITIZE=ON $(CMAKE_ARGS) >/dev/null

sanitized: configure-san
	@cmake --build $(SANBUILD) -j $(JOBS) --target sanitized

# The whole suite, then the logic tests under the sanitizers and every fuzz target over its
# corpus plus a short burst.
# scripts/time-build.sh times these phases one by one.
TEST_PHASES = configure build configure-san sanitized check check-san
test: $(TEST_PHASES)

test-phases:
	@echo $(TEST_PHASES)

check:
	@bash scripts/test.sh $(BUILD)

check-san:
	@bash scripts/test.sh $(SANBUILD) -L 'logic|fuzz'

fuzz: sanitized
	@bash scripts/fuzz.sh $(SANBUILD) $(FUZZ_SECONDS)

bench: deps
	@cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh $(BENCHBUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(SANBUILD)
