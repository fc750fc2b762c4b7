# Entry points; the work is in scripts/. See README.md.
.PHONY: all deps build run test check bench fuzz package clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@bash scripts/build.sh dev

run: build
	@bash scripts/run.sh

test: deps
	@bash scripts/test.sh

check: deps
	@bash scripts/check.sh

bench: deps
	@bash scripts/bench.sh

fuzz: deps
	@bash scripts/fuzz.sh

# Only what the package's build needs, not the test, fuzz and benchmark tools.
package:
	@bash scripts/install-deps.sh package
	@bash scripts/package.sh

clean:
	rm -rf build build-asan build-tsan build-fuzz build-release build-package build-logs
