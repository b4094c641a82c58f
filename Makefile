# The two commands of the README: `make run` and `make test`; `make bench`
# times the operations on whole images (BENCH_ARGS: --seconds S, case names).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test run-test build build-test build-fuzz fuzz bench clean

build:
	tools/install_deps build
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQORV_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: build
	mkdir -p run
	cd run && ../build/release/qorv

# The sanitized tests are compiled with clang, in half the time g++ takes;
# g++, the program's compiler, builds `make run`'s and `make bench`'s Release.
build-test:
	tools/install_deps test
	@# A test build folder made for another compiler starts anew: CMake would
	@# otherwise drop this build's settings (the sanitizers) with its cache.
	@if [ -f build/test/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$$' build/test/CMakeCache.txt; then \
	  rm -rf build/test/CMakeCache.txt build/test/CMakeFiles; fi
	cmake -S . -B build/test -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQORV_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

test: build-test
	$(MAKE) --no-print-directory run-test

# The tests of the tree build-test made, as `make test` runs them (CI starts
# its other builds between the two).
run-test:
	cd build/test && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Every fuzz target for FUZZ_S seconds, FUZZ_JOBS of them at once, built as
# FUZZ_BUILD: CI's run of a few seconds each takes Debug, whose unoptimised
# library compiles in a quarter of the time.
FUZZ_S ?= 60
FUZZ_JOBS ?= 4
FUZZ_BUILD ?= RelWithDebInfo
build-fuzz:
	tools/install_deps fuzz
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=$(FUZZ_BUILD) -DQORV_TESTS=OFF -DQORV_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target qorv_fuzz

fuzz: build-fuzz
	tools/run_fuzz build/fuzz $(FUZZ_S) $(FUZZ_JOBS)

bench:
	tools/install_deps test
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQORV_TESTS=OFF -DQORV_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target qorv_bench
	./build/bench/qorv_bench $(BENCH_ARGS)

clean:
	rm -rf build
