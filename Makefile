# The front door: make play, make test, make bench.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

RELEASE_BUILD ?= build-release
WEB_BUILD ?= build-emscripten
WEB_OUT ?= build-web
WEB_PORT ?= 8000
# Debian's emscripten finds its JavaScript modules (acorn) there.
WEB_ENV = NODE_PATH=/usr/share/nodejs

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
# Developers and CI build with warnings as errors; a plain cmake build does not.
DEV_FLAGS = -DKWIZZO_WERROR=ON

.PHONY: play test test-sanitize release bench build deps fuzz-deps clean fuzz web web-serve test-web web-figures

# Only what playing needs: the game and its bundled disks.
play: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target kwizzo bundled_disks
	@$(BUILD)/kwizzo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) $(DEV_FLAGS) -DKWIZZO_SANITIZE=ON -DKWIZZO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The build a packager makes, optimised, with the developers' warnings as errors;
# optimised at link time too, where a type defined twice differently is an error.
# It needs no X11: only the window's tests and benchmarks read the window back.
release: deps
	cmake -S . -B $(RELEASE_BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=Release -DKWIZZO_TESTS=OFF -DKWIZZO_BENCH=OFF \
	  -DKWIZZO_LTO=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, with clang's libFuzzer, ASan and UBSan.
# New inputs go to the build folder's corpus, and so do the fuzzer's findings
# (crash-*, slow-unit-*, ...); fuzz/seeds/ holds the inputs worth keeping.
fuzz: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(DEV_FLAGS) -DKWIZZO_FUZZ=ON -DKWIZZO_TESTS=OFF -DKWIZZO_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p $(FUZZ_BUILD)/corpus-font && cp $(FUZZ_BUILD)/disks/game-disk/qg.fnt $(FUZZ_BUILD)/corpus-font/
	for target in font bank settings keys; do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$target $(FUZZ_BUILD)/findings-$$target && \
	  $(FUZZ_BUILD)/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings-$$target/ \
	    $(FUZZ_BUILD)/corpus-$$target fuzz/seeds/$$target || exit 1; \
	done

# The benchmarks and the code they measure built optimised, in a tree of their own.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKWIZZO_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target kwizzo_bench
	$(BENCH_BUILD)/kwizzo_bench

build: deps
	cmake -S . -B $(BUILD) $(DEV_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps.sh

# The web page: the native tree first (its generators' sources and the bundled
# disks go into the page), then emscripten's build into $(WEB_OUT).
web: build
	@scripts/install-web-deps.sh
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DKWIZZO_NATIVE_TREE=$(abspath $(BUILD)) -DKWIZZO_WEB_OUTPUT=$(abspath $(WEB_OUT))
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@python3 scripts/serve_web.py $(WEB_OUT) $(WEB_PORT)

# The page end to end in Debian's chromium (tests/web).
test-web: web
	cd tests/web && WEB_OUT=$(abspath $(WEB_OUT)) BUILD=$(abspath $(BUILD)) node --test --test-concurrency=1 --test-timeout=300000 --test-force-exit

# Page weight, time to the first screen and CPU at the title.
web-figures: web
	node tests/web/measure.mjs

fuzz-deps:
	@scripts/install-deps.sh fuzz

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_OUT)
