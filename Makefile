# LockDesk: make run | make test | make bench
BUILD      ?= build
BENCHBUILD ?= build-release
JOBS       ?= $(shell nproc)

.PHONY: all deps build run test bench clean format

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/src/app/lockdesk

test: build
	@bash scripts/test.sh $(BUILD)

bench: deps
	@cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh $(BENCHBUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BENCHBUILD)
