# The two commands a player or a developer needs: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
GENERATOR  := -G Ninja
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local

.PHONY: all deps deps-windows configure run test sanitize bench fuzz format format-check install package clean windows \
	run-windows measure-windows

# configure-in <folder> <cmake options>: creates the build folder, and configures it again whenever
# CMAKE_ARGS asks for something, so that options such as -DBRANTOR_WERROR=ON reach a folder that exists.
configure-in = @if [ ! -f $(1)/build.ninja ] || [ -n "$(CMAKE_ARGS)" ]; then \
	    cmake -S . -B $(1) $(GENERATOR) $(2) $(CMAKE_ARGS); fi

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/deps.sh

deps-windows:
	@tools/deps.sh windows

configure:
	$(call configure-in,$(BUILD),)

run: deps all
	$(BUILD)/brantor

test: deps all windows
	@tools/run-tests.sh $(BUILD) -j $(JOBS)

sanitize: deps
	$(call configure-in,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DBRANTOR_SANITIZE=ON -DBRANTOR_BENCH=OFF)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 tools/run-tests.sh $(ASAN_BUILD) -j $(JOBS)

# The game for Windows, cross-built with MinGW-w64 over the platform's own user32 and gdi32:
# $(WINDOWS_BUILD)/brantor.exe. Its resource section is written by a tool of the host build.
windows: deps-windows configure
	cmake --build $(BUILD) -j $(JOBS) --target brantor_resource_script
	$(call configure-in,$(WINDOWS_BUILD),-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MinGW.cmake \
	    -DBRANTOR_RESOURCE_SCRIPT=$(abspath $(BUILD))/tools/brantor_resource_script)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows build under Wine, in a prefix of its own in the build folder (made on the first run).
run-windows: windows
	tools/wine.sh $(WINDOWS_BUILD)/wine-prefix $(WINDOWS_BUILD)/brantor.exe

# The two builds beside each other: start-up time, memory and the time of a move, from one run of each.
measure-windows: all windows
	$(BUILD)/bench/brantor_sidebyside_measure $(BUILD)/brantor tools/wine.sh $(WINDOWS_BUILD)/wine-prefix \
	    $(WINDOWS_BUILD)/brantor.exe

bench: deps all
	$(BUILD)/bench/brantor_bench

# Installs the game under PREFIX (below DESTDIR when that is set), as CMake's install does.
install: deps all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package of the game, in $(BUILD); it installs to /usr.
package: deps all
	cd $(BUILD) && cpack -G DEB

# The whole program under random input with the sanitizers: the seed corpus, then a minute of search
# from it, as in CI; then half a minute of random calls to the accessibility bridge. New inputs and crash files stay in the build folder. Inputs may grow to 8 KiB,
# over a thousand key presses, enough for long games; the longest seed would otherwise set the limit.
# The search favours inputs that reach rare coverage, and counts as rare the 100 rarest features and
# those seen only once: by its default, features seen fewer than 255 times, nearly every feature stays
# rare through a minute of a few thousand inputs, and libFuzzer's scan of that list after each input
# took about as long as the input itself. The search ends with the input events the program took a second.
fuzz: deps
	$(call configure-in,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DBRANTOR_FUZZ=ON -DBRANTOR_SANITIZE=ON \
	    -DBRANTOR_TESTS=OFF -DBRANTOR_BENCH=OFF)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target brantor_fuzz brantor_fuzz_atspi
	rm -rf $(FUZZ_BUILD)/corpus
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/artifacts
	$(FUZZ_BUILD)/fuzz/brantor_fuzz -rss_limit_mb=4096 -timeout=20 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ \
	    fuzz/corpus/*
	$(FUZZ_BUILD)/fuzz/brantor_fuzz -max_total_time=60 -max_len=8192 -rss_limit_mb=4096 -timeout=20 \
	    -entropic_feature_frequency_threshold=1 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ \
	    $(FUZZ_BUILD)/corpus fuzz/corpus
	rm -rf $(FUZZ_BUILD)/atspi-corpus
	mkdir -p $(FUZZ_BUILD)/atspi-corpus
	$(FUZZ_BUILD)/fuzz/brantor_fuzz_atspi -max_total_time=30 -max_len=2048 -rss_limit_mb=4096 -timeout=20 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ $(FUZZ_BUILD)/atspi-corpus

# The C++ sources as the tree's .clang-format lays them out; CI fails on any difference.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@clang-format --version
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)

# The README's pictures of the game, drawn anew on the memory display into docs/.
.PHONY: screenshots
screenshots: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target brantor_screenshots
	$(BUILD)/tools/brantor_screenshots docs
