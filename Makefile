# The two set-up commands: `make run` starts the utility on the demo bus, `make test` runs every test.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PACKAGES := cmake ninja-build g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libmosquitto-dev mosquitto \
            libssl-dev openssl

PACKAGE_BUILD ?= build-release
PACKAGE_FLAGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# clang 16: clang 14 cannot compile the C++20 ranges of the GCC 12 standard library.
FUZZ_PACKAGES := clang-16 libclang-rt-16-dev
FUZZ_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

SOAK_MINUTES ?= 10

.PHONY: run test build deps bench bench-deps package package-check clean fuzz fuzz-build soak check-valgrind

run: build
	$(BUILD)/txutil --demo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DTX_WERROR=ON $(CMAKE_FLAGS)

deps:
	@scripts/ensure-packages $(PACKAGES)

# libmodbus (its RTU master is bench_link_rate's yardstick) is needed by no other target.
bench-deps:
	@scripts/ensure-packages libmodbus-dev || echo "bench_link_rate runs without its libmodbus loop"

bench: bench-deps build
	@for b in $(BUILD)/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; $$b; fi; done

# A Release build of the three programs only, packed as a .deb in $(PACKAGE_BUILD).
package: deps
	@scripts/ensure-packages dpkg-dev
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTX_TESTS=OFF \
	      -DTX_BENCHMARKS=OFF $(PACKAGE_FLAGS)
	cmake --build $(PACKAGE_BUILD)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# Unpacks the .deb into a throwaway folder and runs the programs from there.
package-check: package
	scripts/check-package $(PACKAGE_BUILD)/txutil_*.deb

# The monitor and the recorder for SOAK_MINUTES simulated minutes each on a line with 1 % of every fault.
soak: build
	SOAK_MINUTES=$(SOAK_MINUTES) SOAK_SEEDS=$(SOAK_SEEDS) $(BUILD)/soak_tests

# The integration tests of the Qt serial port (against pseudo-terminals and txsim) under valgrind.
check-valgrind: build
	@scripts/ensure-packages valgrind
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
		--suppressions=$(CURDIR)/scripts/valgrind.supp --gen-suppressions=all \
		./integration_tests --gtest_filter='QtComPort*:*SimTransactionTest*:*LateAnswerTest*'

# The fuzz targets under fuzz/, built with clang and libFuzzer in their own folder, each run FUZZ_SECONDS.
fuzz: fuzz-build
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build: deps
	@scripts/ensure-packages $(FUZZ_PACKAGES)
	@test -f $(FUZZ_BUILD)/build.ninja || cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 \
		-DTX_FUZZ=ON -DTX_BENCHMARKS=OFF $(FUZZ_CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD)

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(FUZZ_BUILD)
