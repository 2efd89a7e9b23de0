# The two commands of the README: `make run` and `make test`.
# Both install what the machine lacks, configure and build.

JOBS      ?= $(shell nproc)
RUN_DIR   := build/run
TEST_DIR  := build/test
CMAKE_GEN := -G Ninja

export CCACHE_BASEDIR  := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: run test deps build-run build-test bench clean

deps:
	@bash scripts/install-deps

build-run: deps
	cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVEX_TESTS=OFF
	cmake --build $(RUN_DIR) -j $(JOBS) --target trovex

# Starts the program on an embedded database in ./run; without a display, under Xvfb.
# The program folder gets the fiscal schemas where the default setting looks (".\\Schemas"),
# in the layout the build installs next to the program: Schemas/NFe, Schemas/CTe, Schemas/MDFe.
run: build-run
	mkdir -p run
	cmake -DORIGEM=$(CURDIR)/resources/schemas -DDESTINO=$(CURDIR)/run/Schemas -P cmake/InstalarSchemas.cmake
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ] || [ -n "$$QT_QPA_PLATFORM" ]; then \
		TROVEX_HOME=$(CURDIR)/run $(RUN_DIR)/bin/trovex; \
	else \
		TROVEX_HOME=$(CURDIR)/run xvfb-run -a $(RUN_DIR)/bin/trovex; \
	fi

# The checked build compiles each target's files in batches (a unity build): on a machine
# with few cores it takes less than half the time of one file at a time.
build-test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTROVEX_SANITIZE=ON \
		-DCMAKE_UNITY_BUILD=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTROVEX_TESTS=OFF -DTROVEX_BENCH=ON
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
