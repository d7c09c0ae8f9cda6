# make test : install missing system packages, build everything, run every test
# make run  : the same set-up, then start a program (APP=quintara by default)
# make bench: build and run the benchmarks

BUILD   ?= build
APP     ?= quintara
JOBS    ?= $(shell nproc)
PACKAGES := cmake ninja-build g++ make pkg-config \
            qt6-base-dev libgl-dev libgsl-dev libmuparser-dev libboost-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            liblapacke-dev libfftw3-dev libeigen3-dev \
            clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build test run bench clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	./$(BUILD)/bin/$(APP)

bench: build
	@for b in $(BUILD)/bench/*/*_bench; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
