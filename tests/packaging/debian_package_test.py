#!/usr/bin/env python3
"""Builds the Debian package with CPack from the build tree, has lintian,
desktop-file-validate and appstreamcli check it, unpacks it into a scratch
root (dpkg -x) and checks that every file is where a desktop looks for it."""

import glob
import os
import subprocess
import tempfile
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import png_to_ico  # noqa: E402

BUILD = os.environ.get("KALVERO_BUILD_DIR", "build")
APP_ID = "io.github.kalvero.Kalvero"


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


def read_png(path):
    """Width, height and RGBA rows of an icon the build rendered."""
    with open(path, "rb") as png:
        return png_to_ico.read_png(png.read())


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="kalvero-deb-")
        made = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB", "-B", cls.out)
        if made.returncode != 0:
            raise RuntimeError(made.stdout + made.stderr)
        debs = glob.glob(os.path.join(cls.out, "*.deb"))
        if len(debs) != 1:
            raise RuntimeError(f"expected one package, found {debs}")
        cls.deb = debs[0]
        cls.root = os.path.join(cls.out, "root")
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True, timeout=60)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def test_package_is_named_and_depends_on_what_it_links(self):
        fields = run("dpkg-deb", "--field", self.deb).stdout
        self.assertIn("Package: kalvero\n", fields)
        self.assertRegex(fields, r"Depends: .*libqt6widgets6")
        self.assertRegex(fields, r"Depends: .*libxtst6")
        self.assertRegex(fields, r"Depends: .*libqt6dbus6")
        self.assertRegex(fields, r"Depends: .*fonts-liberation2 \| fonts-liberation", "Arial's metrics")
        self.assertTrue(os.path.basename(self.deb).startswith("kalvero_"))

    def test_lintian_finds_no_errors(self):
        checked = run("lintian", "--fail-on", "error", "--no-tag-display-limit", self.deb)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^E: ", checked.stdout)

    def test_files_are_where_the_desktop_looks(self):
        binary = self.path("usr", "bin", "Kalvero")
        self.assertTrue(os.access(binary, os.X_OK))
        for wanted in (f"usr/share/applications/{APP_ID}.desktop", f"usr/share/metainfo/{APP_ID}.metainfo.xml",
                       "usr/share/icons/hicolor/scalable/apps/kalvero.svg", "usr/share/man/man1/Kalvero.1.gz",
                       "usr/share/doc/kalvero/copyright", "usr/share/doc/kalvero/changelog.gz",
                       "usr/share/doc/kalvero/README.md"):
            self.assertTrue(os.path.isfile(self.path(wanted)), wanted)
        with open(self.path("usr", "share", "applications", f"{APP_ID}.desktop")) as entry:
            desktop = entry.read()
        self.assertIn("\nExec=/usr/bin/Kalvero\n", desktop, "the entry starts the installed binary, by full path")
        self.assertIn("\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n", desktop)
        self.assertIn("\nIcon=kalvero\n", desktop)

    # Every size is rendered from the drawing: a large one is not the small
    # one blown up, which would repeat each pixel in blocks (or blur them).
    def test_icons_are_rendered_from_the_drawing_at_every_size(self):
        icons = self.path("usr", "share", "icons", "hicolor")
        rows_of = {}
        for size in (16, 24, 32, 48, 64, 128, 256):
            width, height, rows = read_png(os.path.join(icons, f"{size}x{size}", "apps", "kalvero.png"))
            self.assertEqual((width, height), (size, size))
            rows_of[size] = rows
        for size in (128, 256):
            scale = size // 32
            rows = rows_of[size]
            blocks = [(x, y) for y in range(0, size, scale) for x in range(0, size, scale)]
            uneven = sum(1 for x, y in blocks
                         if len({rows[y + dy][4 * (x + dx):4 * (x + dx) + 4]
                                 for dy in range(scale) for dx in range(scale)}) > 1)
            self.assertGreater(uneven, len(blocks) // 10, f"{size}px looks like the 32px icon scaled up")
            edges = {row[4 * x + 3] for row in rows for x in range(size)}
            self.assertGreater(len(edges), 8, f"{size}px has smooth edges")
        with open(os.path.join(icons, "scalable", "apps", "kalvero.svg")) as svg:
            self.assertIn("<svg", svg.read())

    def test_readme_is_the_projects(self):
        with open(self.path("usr", "share", "doc", "kalvero", "README.md")) as shipped, \
                open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md")) as source:
            self.assertEqual(shipped.read(), source.read())

    def test_desktop_entry_and_appstream_data_validate(self):
        checked = run("desktop-file-validate", self.path("usr", "share", "applications", f"{APP_ID}.desktop"))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertEqual(checked.stdout.strip(), "")
        # No network here: the screenshot's and homepage's addresses are not
        # fetched. validate-tree also checks that the launchable exists.
        checked = run("appstreamcli", "validate", "--no-net",
                      self.path("usr", "share", "metainfo", f"{APP_ID}.metainfo.xml"))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        checked = run("appstreamcli", "validate-tree", "--no-net", self.root)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
