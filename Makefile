# Two entry points for a fresh machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# The checking build: sanitizers on, model-heap blocks from plain allocation.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV = LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The fuzzing build (clang, libFuzzer) and the seconds each harness runs.
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60

# What a user runs: the two programs, the contact-model plug-ins and the automation client.
PROGRAMS = grn3d grn2d creeplink dashlink looplink grnclient

.PHONY: deps configure programs build run test docs clean configure-sanitize test-sanitize test-sanitize-e2e fuzz-deps fuzz \
	matrix fuzz-commands

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# Everything: the programs, the tests and the benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: programs
	$(BUILD)/apps/grn3d examples/first.dat quit < /dev/null

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every combination of the feature matrix (tests/e2e/matrix), not only the share `make test` runs;
# PENDING=1 runs the cases of faults whose mend has not landed here yet too.
matrix: build
	bash tests/e2e/matrix/run-matrix $(BUILD)/tests/e2e/matrix_e2e_tests $(JOBS)

# Random command sequences through both programs for SECONDS seconds, from a random seed it prints.
fuzz-commands: build
	python3 scripts/fuzz-commands.py --build $(BUILD) --seconds $(SECONDS) --jobs $(JOBS)

# The reference pages (docs/commands.md, docs/intrinsics.md) from the programs' own tables.
docs: configure
	cmake --build $(BUILD) -j $(JOBS) --target grnreference
	python3 scripts/reference.py --tool $(BUILD)/tests/e2e/grnreference

configure-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRN_SANITIZE=ON -DGRN_PLAIN_MODEL_HEAP=ON \
		-DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST

# Every test under the sanitizers, leak detection on.
test-sanitize: configure-sanitize
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The end-to-end tests only: the programs on command files, under the sanitizers.
test-sanitize-e2e: configure-sanitize
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target e2e_tests group_e2e_tests
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) -L e2e

fuzz-deps:
	bash scripts/install-deps fuzz

# Each harness of tests/fuzz runs SECONDS seconds.
fuzz: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRN_FUZZ=ON -DGRN_PLAIN_MODEL_HEAP=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_harnesses
	bash tests/fuzz/run-fuzzers $(FUZZ_BUILD) $(SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
