# The two set-up commands: `make run` starts the utility on the demo bus, `make test` runs every test.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PACKAGES := cmake ninja-build g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core

PACKAGE_BUILD ?= build-release
PACKAGE_FLAGS ?=

.PHONY: run test build deps bench bench-deps package package-check clean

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
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTX_WERROR=ON -DTX_TESTS=OFF \
	      -DTX_BENCHMARKS=OFF $(PACKAGE_FLAGS)
	cmake --build $(PACKAGE_BUILD)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# Unpacks the .deb into a throwaway folder and runs the programs from there.
package-check: package
	scripts/check-package $(PACKAGE_BUILD)/txutil_*.deb

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
