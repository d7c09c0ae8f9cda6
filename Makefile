# make test : install missing system packages, build everything, run every test and the naming check
# make run  : the same set-up, then build and start a program (APP=quintara by default) in build/run;
#             APP=calc opens LibreOffice Calc with Quorbit and the demo workbook
# make calc : build the Calc extension build/quorbit.oxt
# make calc-demo: write the demo workbook examples/quorbit-demo.ods anew
# make bench: build and run the benchmarks and print Quorbit's ratios to its peers; fails when one fails
# make fuzz : build the libFuzzer targets (clang) and run each for FUZZ_SECONDS
# make package: build the Debian package build/surveillance-suite_<version>_<arch>.deb
# make install: install the suite under PREFIX (default /usr/local; DESTDIR honoured)
# make lint : check the layout (.clang-format), the naming rule (.clang-tidy) and the names comments
#             point at (tools/comment_names.py) in the project's own sources; fails on any finding

BUILD   ?= build
APP     ?= quintara
JOBS    ?= $(shell nproc)
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# ON: compiler warnings in the project's code are errors (make test sets it;
# left empty, a build keeps what its folder was configured with).
WERROR ?=
PACKAGES := cmake ninja-build g++ make pkg-config ccache \
            qt6-base-dev libgl-dev libgsl-dev libmuparser-dev libboost-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            liblapacke-dev libfftw3-dev libeigen3-dev \
            clang clang-tidy-14 clang-format-14 libclang-rt-14-dev \
            libreoffice-dev libreoffice-calc python3-uno xvfb \
            dpkg-dev file lintian desktop-file-utils \
            fonts-dejavu-core fonts-noto-mono

WERROR_FLAG = $(if $(WERROR),-DSUITE_WERROR=$(WERROR))

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build test unit-test sanitize fuzz run calc calc-demo bench bench-peers package install lint lint-format lint-comments clean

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
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(WERROR_FLAG)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The tests, as CI runs them: warnings are errors in both builds, and the
# naming check runs on the Release build's compile database.
test: WERROR = ON
test: unit-test lint sanitize

# The package is built first: its test (debian_package) checks it.
unit-test: build package
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The GUI-free libraries and their tests again, under AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails the run.
sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSUITE_SANITIZE=ON -DSUITE_BUILD_GUI=OFF -DSUITE_BUILD_BENCH=OFF $(WERROR_FLAG)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Each fuzz target runs for FUZZ_SECONDS from its seed corpus (kept in the
# repository, never written to); what it finds lands in $(FUZZ_BUILD)/findings.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DSUITE_FUZZ=ON -DSUITE_BUILD_GUI=OFF -DSUITE_BUILD_BENCH=OFF
	@set -e; targets=$$(cut -d' ' -f1 $(FUZZ_BUILD)/fuzz-targets.txt); \
	if [ -z "$$targets" ]; then echo "no fuzz targets"; exit 0; fi; \
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $$targets; \
	mkdir -p $(FUZZ_BUILD)/findings; \
	while read -r name corpus; do \
	  work=$(abspath $(FUZZ_BUILD))/corpus/$$name; mkdir -p $$work; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=$(abspath $(FUZZ_BUILD))/findings/$$name- -print_final_stats=0 \
	    $$work $$corpus 2>$(FUZZ_BUILD)/$$name.log || { tail -40 $(FUZZ_BUILD)/$$name.log; exit 1; }; \
	  tail -1 $(FUZZ_BUILD)/$$name.log; \
	done < $(FUZZ_BUILD)/fuzz-targets.txt

# make run builds only the program and the engines it starts, and runs it in
# a working folder of the build, where its engine files and pictures go.
RUN_DIR ?= $(BUILD)/run
RUN_TARGETS_korvex   := korvex tovrel4 tovrel4a mastik1 mastik1a wendo1 kiv2 ZWG2
RUN_TARGETS_glimmora := glimmora QKV2
RUN_TARGETS_calc     := quorbit_oxt

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(or $(RUN_TARGETS_$(APP)),$(APP))
ifeq ($(APP),calc)
	/usr/bin/python3 worksheet/calc_addin/tools/run_calc.py --oxt $(BUILD)/quorbit.oxt \
	  --profile $(BUILD)/calc-profile examples/quorbit-demo.ods
else
	mkdir -p $(RUN_DIR) && cd $(RUN_DIR) && $(abspath $(BUILD))/bin/$(APP)
endif

# The Debian package of the whole suite (cmake/packaging.cmake).
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target deb

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

calc: configure
	cmake --build $(BUILD) -j $(JOBS) --target quorbit_oxt

calc-demo: calc
	/usr/bin/python3 worksheet/calc_addin/tools/make_demo.py --oxt $(BUILD)/quorbit.oxt \
	  --output examples/quorbit-demo.ods

# The peers bench/peer_ratios.sh compares Quorbit with (R's boot and vegan,
# scipy); `make bench` runs without them and says so.
bench-peers:
	$(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends \
	  r-cran-boot r-cran-vegan python3-scipy

# Every benchmark program runs, even after one fails; the run fails when any
# of them exits with an error or dies. Their figures go to
# $(BUILD)/bench/results/ as JSON, from which bench/peer_ratios.sh prints
# Quorbit's ratios to the peers' times (R, scipy: measured now when
# installed, else their last measured figures; the Mantel test's yardstick)
# with their goals, and fails when a benchmark it needs has no result.
bench: build
	@failed=""; mkdir -p $(BUILD)/bench/results; for b in $(BUILD)/bench/*/*_bench; do \
	  [ -x "$$b" ] || continue; \
	  out=$(BUILD)/bench/results/$$(basename $$(dirname $$b))_$$(basename $$b).json; \
	  "$$b" --benchmark_out="$$out" --benchmark_out_format=json || failed="$$failed $$b"; \
	done; \
	sh bench/peer_ratios.sh $(BUILD) || failed="$$failed bench/peer_ratios.sh"; \
	if [ -n "$$failed" ]; then echo "benchmarks failed:$$failed"; exit 1; fi

# clang-tidy (.clang-tidy) on every .cpp file of the repository in the build
# folder's compile database (what the build compiles, and the fuzz targets'
# sources, which only `make fuzz` builds), and on the project's headers they
# include; generated sources and headers under the build folder and outside
# headers are not checked. The generated headers (Qt's and the exports
# table's) are made first; nothing else is built.
CLANG_TIDY ?= clang-tidy-14
CLANG_FORMAT ?= clang-format-14

lint: configure lint-format lint-comments

# A name a comment puts in backticks is one the code still has (tools/comment_names.py).
lint-comments:
	@python3 tools/comment_names.py

# Every C++ source and header the repository holds matches .clang-format.
lint-format:
	@mkdir -p $(BUILD); git ls-files -z '*.cpp' '*.h' | xargs -0 $(CLANG_FORMAT) --dry-run --Werror 2>$(BUILD)/format.log || \
	  { grep -E '^[^ ].*: (error|warning):' $(BUILD)/format.log | head -20; \
	    echo "lint: layout differs from .clang-format (clang-format -i <file> mends it); the whole log is $(BUILD)/format.log"; exit 1; }
	@echo "lint: layout clean"
	@generated=$$(ninja -C $(BUILD) -t targets all | grep -v CMakeFiles | \
	  sed -n -E 's/^([^/ ][^ ]*(_autogen|\/generated\/[^ ]*\.(h|hxx|cpp|stamp))): .*/\1/p'); \
	cmake --build $(BUILD) -j $(JOBS) --target $$generated >/dev/null
	@root=$(CURDIR); dirs=$$(git ls-files | sed -n 's|^\([^./][^/]*\)/.*|\1|p' | sort -u | paste -sd'|'); \
	python3 -c 'import json, os, sys; root, build = sys.argv[1], os.path.realpath(sys.argv[2]); \
	  files = {os.path.realpath(os.path.join(c["directory"], c["file"])) for c in json.load(open(os.path.join(build, "compile_commands.json")))}; \
	  print("\n".join(sorted(f for f in files if f.endswith(".cpp") and f.startswith(root + "/") and not f.startswith(build + "/"))))' \
	  "$$root" $(BUILD) > $(BUILD)/lint-files.txt; \
	echo "lint: $$(wc -l < $(BUILD)/lint-files.txt) files, $(JOBS) jobs"; \
	xargs -P $(JOBS) -n 4 $(CLANG_TIDY) -p $(BUILD) --quiet --header-filter="^$$root/($$dirs)/" \
	  < $(BUILD)/lint-files.txt > $(BUILD)/lint.log 2>&1; rc=$$?; \
	grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed [0-9]+ warnings|^Use -header-filter|^[0-9]+ warnings? treated as errors?' \
	  $(BUILD)/lint.log | awk '!seen[$$0]++'; \
	if [ $$rc -ne 0 ]; then echo "lint: naming rule violated (.clang-tidy); the whole log is $(BUILD)/lint.log"; exit 1; fi; \
	echo "lint: clean"

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
