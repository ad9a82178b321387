# Grid Rush: the two everyday commands (see README.md).
#   make play   install what is missing, build Release, start the game
#   make test   install what is missing, build with sanitizers, run every test
#   make bench  Release build of the benchmarks and a run of each

JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: play test bench deps build-release clean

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

clean:
	rm -rf build
