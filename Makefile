# Two commands do everything on a fresh Debian 12 machine, as root:
#   make run    install what the program needs, build only it, start Kalvero
#   make test   install what is missing, build both programs, run every test
# and one for the inner loop while working on the code:
#   make check  the unit tests, the Qt window, the layer probes and one
#               recording end to end on X11: 15 seconds after a build (two
#               minutes from nothing built)
.PHONY: run check-desktop check test build build-program windows-zip test-desktops deps-run benchmark build-windows test-linux test-sanitizers test-windows demo readme-picture package \
	build-sanitize build-ubsan test-asan test-ubsan \
	benchmark fuzz soak deps-linux deps-test deps-windows deps-package deps-sanitizers clean

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

BUILD_PACKAGES := cmake ninja-build g++ make pkg-config googletest libgtest-dev libgmock-dev \
	qt6-base-dev libxtst-dev libxi-dev libx11-dev libwayland-dev libxkbcommon-dev plasma-wayland-protocols fonts-liberation \
	libsm-dev libice-dev gettext python3 unicode-data \
	librsvg2-bin
TEST_PACKAGES := xvfb xauth xdotool xclip faketime x11-utils x11-xserver-utils imagemagick python3 \
	dbus-daemon dbus-bin dbus-x11 xdg-desktop-portal python3-dbus python3-gi \
	lintian appstream desktop-file-utils dpkg-dev file \
	openbox xterm mpv mousepad i3lock swaylock at-spi2-core python3-pyatspi \
	sway xwayland qt6-wayland kwin-wayland \
	gnome-shell mutter xdg-desktop-portal-gnome xdg-desktop-portal-gtk foot \
	xfce4-session mate-session-manager qt6-translations-l10n
# What the program alone needs to build and run (the window on a Wayland
# desktop without XWayland too); the tests' libraries are left out.
RUN_PACKAGES := cmake ninja-build g++ make pkg-config python3 gettext unicode-data qt6-base-dev libxtst-dev libxi-dev libx11-dev \
	libwayland-dev libxkbcommon-dev plasma-wayland-protocols fonts-liberation qt6-wayland qt6-translations-l10n \
	librsvg2-bin
# Wine draws the window's font with Liberation's metrics; without them the
# boxes' texts measure wider and the layout tests see another window.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64 wine wine64 locales python3 gettext unicode-data fonts-liberation librsvg2-bin

# Installs, with apt-get, those of the named Debian packages that are missing.
# Another package manager at work (an unattended upgrade, a second terminal)
# holds apt's locks: the update and the install are each tried again every
# second, up to five minutes, and it is said, whenever they wait, that they
# wait.
define install_missing
	@missing=$$(for p in $(1); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing Debian packages:" $$missing; \
		said=$$(mktemp); \
		for step in update install; do \
			waited=0; \
			until if [ $$step = update ]; then $(SUDO) apt-get update -qq 2>$$said; \
				else DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=0 install -y -qq \
					--no-install-recommends $$missing 2>$$said; fi; do \
				if ! grep -q 'Could not get lock\|Unable to acquire the dpkg frontend lock\|is held by process' $$said \
					|| [ $$waited -ge 300 ]; then cat $$said >&2; rm -f $$said; exit 1; fi; \
				[ $$waited -eq 0 ] && echo "Another package manager is at work: waiting for it to finish (up to five minutes)."; \
				waited=$$((waited + 1)); sleep 1; \
			done; \
		done; \
		rm -f $$said; \
	fi
endef

deps-linux:
	$(call install_missing,$(BUILD_PACKAGES))

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps-test: deps-linux
	$(call install_missing,$(TEST_PACKAGES))

deps-windows:
	$(call install_missing,$(WINDOWS_PACKAGES) cmake ninja-build googletest xvfb xauth)

# Warnings are errors when the tests build, in make check's inner loop as
# in CI; a plain build for running keeps going on a newer compiler's new
# warnings.
WERROR ?= OFF
check test test-linux test-sanitizers test-asan test-ubsan test-windows: WERROR = ON
CONFIGURE_FLAGS = -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
# What a build runs under: in make test, the builds that go on beside the
# desktop suites are niced (see test).
LATER ?=

build: deps-linux
	cmake --preset default $(CONFIGURE_FLAGS) -DBUILD_TESTING=ON
	$(LATER) cmake --build --preset default

# The program alone, without the tests, the harness or the benchmark.
build-program: deps-run
	cmake --preset default $(CONFIGURE_FLAGS) -DBUILD_TESTING=OFF
	cmake --build --preset default --target Kalvero

# Said before minutes of installing and building, not after.
check-desktop:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		echo "Kalvero needs a desktop session to show its window (neither DISPLAY nor WAYLAND_DISPLAY is set)."; exit 1; \
	fi

run: check-desktop
	$(MAKE) build-program
	./build/Kalvero

build-windows: deps-windows
	cmake --preset windows $(CONFIGURE_FLAGS)
	$(LATER) cmake --build --preset windows

# The inner loop: everything but the end-to-end suites, and of those one
# recording on a private X server.
check: deps-test build
	ctest --preset default -j2 -LE faked_clock -E '^(qt_|debian_package)'
	PYTHONPATH=harness KALVERO_BIN=build/Kalvero KEY_RECEIVER_BIN=build/harness/key_receiver \
		python3 tests/app/qt/end_to_end_test.py EndToEnd.test_recording_types_channel_record_and_stop

# The unit tests and the package; the desktop suites (qt_*) run once, in
# test-sanitizers, against the sanitized build, and the tests on a faked
# clock there under UBSan. Two at a time: every test waits for conditions,
# so a busy machine is one it passes on. `make test-desktops` runs the
# desktop suites against this build.
test-linux: deps-test build
	ctest --preset default -LE faked_clock -E '^qt_' -j2

test-desktops: deps-test build
	ctest --preset default -LE faked_clock -R '^qt_' -j2

# The unit tests, the end-to-end suites and the fuzz targets (a fixed number
# of inputs each) built with AddressSanitizer and UndefinedBehaviorSanitizer
# (test-asan); the suites on a faked clock with UndefinedBehaviorSanitizer
# alone (test-ubsan: libfaketime and AddressSanitizer cannot share a process,
# so under ASan they would only skip), for which only the program and the
# receiver are built. The desktop suites run four at a time: they mostly
# wait, and the longest start first.
test-sanitizers: test-asan test-ubsan

build-sanitize: deps-test deps-sanitizers
	cmake --preset sanitize $(CONFIGURE_FLAGS)
	cmake --build --preset sanitize

test-asan: build-sanitize
	ctest --preset sanitize -j4 -LE faked_clock -E 'debian_package'

build-ubsan: deps-test deps-sanitizers
	cmake --preset ubsan $(CONFIGURE_FLAGS)
	$(LATER) cmake --build --preset ubsan --target Kalvero key_receiver

test-ubsan: build-ubsan
	ctest --preset ubsan -j2

SANITIZER_PACKAGES := clang libclang-rt-14-dev
deps-sanitizers:
	$(call install_missing,$(SANITIZER_PACKAGES))

# Runs each fuzz target for FUZZ_SECONDS (ten minutes by default), adding
# what it finds to the corpus under tests/fuzz/corpus/ and any crash to
# build-sanitize/tests/fuzz/.
FUZZ_SECONDS ?= 600
fuzz: deps-test deps-sanitizers
	cmake --preset sanitize
	cmake --build --preset sanitize
	for target in key_notation_fuzz schedule_fuzz qt_time_text_fuzz command_line_fuzz; do \
		QT_QPA_PLATFORM=offscreen build-sanitize/tests/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -max_len=512 \
			-artifact_prefix=build-sanitize/tests/fuzz/ tests/fuzz/corpus/$$target || exit 1; \
	done

# A year on the fast clock instead of ten days (about half an hour).
SOAK_DAYS ?= 365
soak: deps-test build
	PYTHONPATH=harness KALVERO_SOAK_DAYS=$(SOAK_DAYS) KALVERO_BIN=build/Kalvero KEY_RECEIVER_BIN=build/harness/key_receiver \
		python3 tests/app/qt/soak_test.py

test-windows: build-windows
	ctest --preset windows -j2

# Every test, as four lanes that overlap: the sanitized build first, with
# the machine to itself; then its suites, which mostly wait (for a
# trigger's second, a compositor, a dialog: two at a time they used a tenth
# to a quarter of two cores), while the other builds go on beside them one
# after another, niced so that a suite's Kalvero, compositor and receivers
# come first. Each build's tests start as soon as it is done; the Windows
# build comes first, its Wine suites being the longest of those. A lane's
# output is shown whole as it ends, and every lane runs to its end even when
# another failed.
test: deps-test deps-sanitizers deps-windows
	@$(MAKE) --no-print-directory -k -j4 --output-sync=target WERROR=ON LATER="nice -n 19" LANES=1 \
		test-asan test-windows test-ubsan test-linux

ifdef LANES
build-windows: build-sanitize
build-ubsan: build-windows
build: build-ubsan
endif

# Figures for BENCHMARKS.md; takes about twenty minutes (--seconds 30 halves the activity part).
benchmark: deps-test build
	PYTHONPATH=harness python3 tools/benchmark.py

# Without a display: a recording a few seconds ahead on a private X server.
# The screenshot stays in build/; readme-picture makes it the README's.
demo: deps-test build
	PYTHONPATH=harness python3 tools/demo.py --screenshot build/kalvero.png

readme-picture: demo
	cp build/kalvero.png docs/kalvero.png

PACKAGE_PACKAGES := dpkg-dev file
VERSION := $(shell sed -n 's/^project.Kalvero VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
WINDOWS_ZIP := build-windows/Kalvero-$(VERSION)-windows.zip

deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES))

# The Debian package (build/kalvero_*.deb) and a zip of the Windows program
# with the README and the licence.
package: deps-package build windows-zip
	cd build && cpack -G DEB
	@ls -l build/kalvero_*.deb $(WINDOWS_ZIP)

# The Windows program alone, in a zip with the README and the licence in
# Windows line ends (Notepad before Windows 10 shows LF-only text as one
# line).
windows-zip: build-windows
	rm -f $(WINDOWS_ZIP)
	sed 's/$$/\r/' README.md > build-windows/README.txt
	sed 's/$$/\r/' LICENSE > build-windows/LICENSE.txt
	cd build-windows && cmake -E tar cf $(notdir $(WINDOWS_ZIP)) --format=zip Kalvero.exe README.txt LICENSE.txt
	@ls -l $(WINDOWS_ZIP)

clean:
	rm -rf build build-windows build-sanitize build-ubsan
