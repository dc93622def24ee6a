# Shortcuts for the scripts the README names.
.PHONY: run test test-asan bench clean

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

test-asan:
	bash scripts/test.sh --sanitize

bench:
	bash scripts/bench.sh

clean:
	rm -rf build build-asan build-release
