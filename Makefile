# The two commands a player or a developer needs: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
GENERATOR  := -G Ninja
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local

.PHONY: all deps configure run test sanitize bench install package clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/deps.sh

configure:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_ARGS)

run: deps all
	$(BUILD)/brantor

test: deps all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) $(GENERATOR) \
	    -DCMAKE_BUILD_TYPE=Debug -DBRANTOR_SANITIZE=ON -DBRANTOR_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: deps all
	$(BUILD)/bench/brantor_bench

# Installs the game under PREFIX (below DESTDIR when that is set), as CMake's install does.
install: deps all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package of the game, in $(BUILD); it installs to /usr.
package: deps all
	cd $(BUILD) && cpack -G DEB

# The whole program under random input with the sanitizers: the seed corpus, then a minute of search
# from it, as in CI. New inputs and crash files stay in the build folder.
FUZZ_BUILD ?= build-fuzz
.PHONY: fuzz
fuzz:
	@test -f $(FUZZ_BUILD)/build.ninja || cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ \
	    -DBRANTOR_FUZZ=ON -DBRANTOR_SANITIZE=ON -DBRANTOR_TESTS=OFF -DBRANTOR_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target brantor_fuzz
	rm -rf $(FUZZ_BUILD)/corpus
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/artifacts
	$(FUZZ_BUILD)/fuzz/brantor_fuzz -rss_limit_mb=4096 -timeout=20 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ \
	    fuzz/corpus/*
	$(FUZZ_BUILD)/fuzz/brantor_fuzz -max_total_time=60 -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/ $(FUZZ_BUILD)/corpus fuzz/corpus

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The README's pictures of the game, drawn anew on the memory display into docs/.
.PHONY: screenshots
screenshots: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target brantor_screenshots
	$(BUILD)/tools/brantor_screenshots docs
