# The front door: make play, make test, make bench.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
# Developers and CI build with warnings as errors; a plain cmake build does not.
DEV_FLAGS = -DKWIZZO_WERROR=ON

.PHONY: play test test-sanitize release bench build deps fuzz-deps clean fuzz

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

# The build a packager makes, optimised, with the developers' warnings as errors.
release: deps
	cmake -S . -B $(RELEASE_BUILD) $(DEV_FLAGS) -DCMAKE_BUILD_TYPE=Release -DKWIZZO_TESTS=OFF -DKWIZZO_BENCH=OFF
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

fuzz-deps:
	@scripts/install-deps.sh fuzz

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
