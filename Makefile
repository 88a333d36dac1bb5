# Two entry points do all set-up on a fresh Debian machine:
#   make run   installs what is missing, builds the program (Release) and starts it
#   make test  installs what is missing, builds and runs every test
RELEASE := build/release
ASAN    := build/asan
TSAN    := build/tsan
GEN     := -G Ninja

.PHONY: all deps release program asan tsan run test test-asan test-tsan test-release bench package format clean

all: release

deps:
	@scripts/install-deps

$(RELEASE)/build.ninja:
	cmake -S . -B $(RELEASE) $(GEN) -DCMAKE_BUILD_TYPE=Release

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DBRELVANE_GUI=OFF \
	  -DBRELVANE_SANITIZE=ON -DBRELVANE_BENCH=OFF

# The threaded code (search, turn flow, background search) under ThreadSanitizer.
$(TSAN)/build.ninja:
	cmake -S . -B $(TSAN) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELVANE_GUI=OFF \
	  -DBRELVANE_TSAN=ON -DBRELVANE_BENCH=OFF

release: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE)

asan: deps $(ASAN)/build.ninja
	cmake --build $(ASAN)

tsan: deps $(TSAN)/build.ninja
	cmake --build $(TSAN) --target brelvane_ai_tests game_tests

# Only the program and the libraries it links: a player does not wait for the tests.
program: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target Brelvane

run: program
	$(RELEASE)/bin/Brelvane

# The sanitizer runs come first so that CTest's summary of the full run ends the output.
test: test-asan test-tsan test-release

test-asan: asan
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j2 --timeout 900

test-tsan: tsan
	cd $(TSAN) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j2 --timeout 900 -L "^(ai|game)$$" -E "^millbench"

test-release: release
	cd $(RELEASE) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 900

# The Debian package of the Release build: build/release/brelvane_<version>_<arch>.deb
package: release
	cd $(RELEASE) && cpack -G DEB

bench: release
	for b in $(RELEASE)/bin/brelvane_bench_*; do $$b; done
	$(RELEASE)/bin/millbench bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
