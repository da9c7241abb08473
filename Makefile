BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build run test bench package clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display found: 2016Vendrel is a desktop program and needs a graphical session (DISPLAY or WAYLAND_DISPLAY)."; \
		exit 1; \
	fi
	$(BUILD)/bin/2016Vendrel

# Only a failing test's own lines are printed, so that a failure is not lost among
# thousands of passing ones when the log is cut.
test: build
	GTEST_BRIEF=1 ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bin/vendrel_bench

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)
