# Grid Rush: the two everyday commands (see README.md).
#   make play   install what is missing, build Release, start the game
#   make test   install what is missing, build with sanitizers, run every test
#   make bench  Release build of the benchmarks and a run of each
#   make install    the game, its desktop entry, icon and metadata into PREFIX (~/.local)
#   make uninstall  removes exactly those files again
#   make fuzz   clang build of the fuzz targets and a run of each (FUZZ_RUNS inputs)

JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local
ARGS ?=

.PHONY: play test bench fuzz install uninstall deps build-release clean

deps:
	@scripts/install-deps

build-release: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDRUSH_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

play: build-release
	@build/release/app/gridrush $(ARGS)

test: deps
	@cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRIDRUSH_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@cd build/test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDRUSH_TESTS=OFF -DGRIDRUSH_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@scripts/run-benchmarks build/bench/bench

install: build-release
	@scripts/install-game install "$(PREFIX)" build/release

uninstall:
	@scripts/install-game uninstall "$(PREFIX)"

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGRIDRUSH_TESTS=OFF -DGRIDRUSH_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz-targets
	@scripts/run-fuzzers build/fuzz/fuzz fuzz/corpus

clean:
	rm -rf build
