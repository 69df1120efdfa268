# LockDesk: make run | make test | make bench | make fuzz
BUILD        ?= build
BENCHBUILD   ?= build-release
SANBUILD     ?= build-san
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps build sanitized run test bench fuzz clean format

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/src/app/lockdesk

# The logic libraries, their tests and the fuzz targets under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang).
sanitized: deps
	@CC=clang CXX=clang++ cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DLOCKDESK_SANITIZE=ON >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS) --target sanitized

# The whole suite, then the logic tests under the sanitizers and every fuzz target over its
# corpus plus a short burst.
test: build sanitized
	@bash scripts/test.sh $(BUILD)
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
