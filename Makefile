# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-test clean

build:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQORV_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: build
	mkdir -p run
	cd run && ../build/release/qorv

build-test:
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQORV_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure --no-tests=error -j $(JOBS)

clean:
	rm -rf build
