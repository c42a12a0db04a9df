# The front door: make play, make test, make bench.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30

.PHONY: play test test-sanitize bench build deps clean fuzz

# Only what playing needs: the game and its bundled disks.
play: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target kwizzo bundled_disks
	@$(BUILD)/kwizzo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DKWIZZO_SANITIZE=ON -DKWIZZO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, with clang's libFuzzer, ASan and UBSan.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DKWIZZO_FUZZ=ON -DKWIZZO_TESTS=OFF -DKWIZZO_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p $(FUZZ_BUILD)/corpus-font && cp $(FUZZ_BUILD)/disks/game-disk/qg.fnt $(FUZZ_BUILD)/corpus-font/
	for target in font bank settings keys; do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$target fuzz/seeds/$$target && \
	  $(FUZZ_BUILD)/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    $(FUZZ_BUILD)/corpus-$$target fuzz/seeds/$$target || exit 1; \
	done

# The benchmarks and the code they measure built optimised, in a tree of their own.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKWIZZO_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target kwizzo_bench
	$(BENCH_BUILD)/kwizzo_bench

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
