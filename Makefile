# Entry points; the work is in scripts/. See README.md.
.PHONY: all deps deps-windows build run test check bench fuzz package package-windows clean

all: build

deps:
	@bash scripts/install-deps.sh

# The cross compiler, Wine and what the Windows build's libraries are built from.
deps-windows:
	@bash scripts/install-deps.sh windows

build: deps
	@bash scripts/build.sh dev

run: build
	@bash scripts/run.sh

test: deps
	@bash scripts/test.sh

check: deps deps-windows
	@bash scripts/check.sh

bench: deps
	@bash scripts/bench.sh

fuzz: deps
	@bash scripts/fuzz.sh

# Only what the package's build needs, not the test, fuzz and benchmark tools.
package:
	@bash scripts/install-deps.sh package
	@bash scripts/package.sh

# The portable zip and the installer for Windows, build-windows-release/parivox-VERSION-win64.zip
# and parivox-VERSION-win64-setup.exe.
package-windows: deps-windows
	@bash scripts/windows.sh package

clean:
	rm -rf build build-asan build-tsan build-fuzz build-release build-package build-logs \
	  build-windows build-windows-release build-windows-deps
