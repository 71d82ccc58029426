# The two commands of the README: `make run` and `make test`. Both set the machine up first.
JOBS      ?= $(shell nproc)
BUILD     ?= build/release
ASAN      ?= build/asan
RELTESTS  ?= build/release-tests
ARGS      ?=
PREFIX    ?= /usr/local
DESTDIR   ?=
WERROR    ?= OFF

.PHONY: all deps run build install test test-release test-tsan checks asan-build bench fuzz assets atlas sounds clean

all: build

# The packages each command needs: a player's build and install take the run set only.
DEPS_SETS = run
asan-build test test-release test-tsan checks bench sounds assets: DEPS_SETS = run test
fuzz: DEPS_SETS = run fuzz

deps:
	@scripts/install-deps $(DEPS_SETS)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOLVEK_BUILD_TESTS=OFF -DDOLVEK_WERROR=$(WERROR)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target dolvek

run: build
	./$(BUILD)/dolvek $(ARGS)

# The program, its data (share/dolvek), a desktop entry and the icon under PREFIX; DESTDIR is
# put before every path, for packaging.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The game's sounds, synthesised and encoded by tools/make_sounds into assets/sound (committed).
sounds: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target make_sounds
	./$(BUILD)/tools/make_sounds assets/sound

$(ASAN)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DDOLVEK_SANITIZE=ON -DDOLVEK_BUILD_TESTS=ON -DDOLVEK_WERROR=$(WERROR)

asan-build: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)

test: asan-build
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -j $(JOBS) --output-on-failure --timeout 300

# The whole suite once more in the optimised build: faults that only optimisation shows.
$(RELTESTS)/CMakeCache.txt: | deps
	cmake -S . -B $(RELTESTS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOLVEK_BUILD_TESTS=ON -DDOLVEK_WERROR=$(WERROR)

test-release: deps $(RELTESTS)/CMakeCache.txt
	cmake --build $(RELTESTS) -j $(JOBS)
	cd $(RELTESTS) && ctest -j $(JOBS) --output-on-failure --timeout 300

# The tests of the platform layer and of the framework (every one that starts a thread, mixes sound,
# preloads or fetches is among them) under ThreadSanitizer, at -O1; the programs carry their options
# (tests/TsanOptions.cpp).
TSAN      ?= build/tsan
$(TSAN)/CMakeCache.txt: | deps
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
		-DDOLVEK_TSAN=ON -DDOLVEK_BUILD_TESTS=ON -DDOLVEK_WERROR=$(WERROR)

test-tsan: deps $(TSAN)/CMakeCache.txt
	cmake --build $(TSAN) -j $(JOBS) --target platform_tests tambrisk_tests
	cd $(TSAN) && ctest -j $(JOBS) -L '^(platform|tambrisk)$$' --output-on-failure --timeout 300

# The libFuzzer targets of tests/fuzz, built with clang, each run FUZZ_SECONDS (FUZZ_JOBS at once).
FUZZ         ?= build/fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B $(FUZZ) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DDOLVEK_FUZZ=ON -DDOLVEK_BUILD_TESTS=OFF
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run $(FUZZ) $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDOLVEK_BUILD_TESTS=OFF -DDOLVEK_BUILD_BENCH=ON \
		-DDOLVEK_WERROR=$(WERROR)
	cmake --build build/bench -j $(JOBS)

# Makes the sounds; draws the shipped pictures into assets/art and assets/pictures, the character
# items into assets/items (their poses into assets/art), the game text assets/game.ini, and contact
# sheets into build/art-contact; then packs the atlas pictures into the prebuilt atlas, which must
# follow them.
assets: deps $(BUILD)/CMakeCache.txt sounds
	cmake --build $(BUILD) -j $(JOBS) --target make_art make_items make_game_text
	./$(BUILD)/tools/make_art assets build/art-contact
	./$(BUILD)/tools/make_items assets build/art-contact
	./$(BUILD)/tools/make_game_text assets
	$(MAKE) atlas

# The prebuilt texture atlas (assets/texture.png and texture.xml), packed from the pictures in
# assets/art by the framework's own packer.
atlas: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target make_atlas
	./$(BUILD)/tools/make_atlas assets/art assets

clean:
	rm -rf build

# The tree's own rules, read from its files: no two paths differ only by case, every include follows
# the order of the layers, every C++ file is in the form of .clang-format.
checks: deps
	scripts/check-case
	scripts/check-layers
	scripts/check-format
