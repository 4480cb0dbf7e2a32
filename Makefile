# The commands of the project. Every one installs what it needs first.
MAKEFLAGS += --no-print-directory
.PHONY: all deps build test check-reproducible check-layers native-test wine-test test32 bench format fuzz demo clean

all: build

deps:
	@tools/deps.sh

build: deps
	@tools/build.sh

# The layer check of the includes, the native sanitizer tests, then every
# test under Wine, then the i686 programs by emulation, then those programs built
# once more in another folder and compared byte for byte; fails if any of them does.
test: deps build
	@status=0; \
	tools/check-layers.py || status=1; \
	tools/native-tests.sh || status=1; \
	tools/wine-tests.sh || status=1; \
	tools/test32.sh || status=1; \
	tools/check-reproducible.sh || status=1; \
	exit $$status

check-layers:
	@tools/check-layers.py

# The shipped programs built once more in another folder: the same bytes.
check-reproducible: build
	@tools/check-reproducible.sh

native-test: deps
	@tools/native-tests.sh

wine-test: build
	@tools/wine-tests.sh

# The shipped i686 programs in a few whole scenarios under the emulated 32-bit Wine.
test32: deps build
	@tools/test32.sh

bench: deps build
	@tools/bench.sh

# Every .h and .cpp of setup/, vantra/, tests/ and bench/ through clang-format
# with the committed .clang-format, in place.
format:
	@tools/format.sh

# On demand, not part of test: every fuzz target for FUZZ_SECONDS (default 60).
fuzz: deps
	@tools/fuzz.sh

# The sample package installed under Wine, driven page by page, with pictures
# and a listing of what was installed; DEMO_DISPLAY=:0 to click through by hand.
demo:
	@tools/demo.sh

clean:
	rm -rf out/win32 out/win32-tests out/win64 out/native out/fuzz
