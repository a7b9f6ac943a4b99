#!/usr/bin/env python3
"""Builds the Debian package with CPack from the build tree, has lintian,
desktop-file-validate and appstreamcli check it, unpacks it into a scratch
root (dpkg -x) and checks that every file is where a desktop looks for it."""

import glob
import os
import struct
import subprocess
import tempfile
import unittest
import zlib

BUILD = os.environ.get("KALVERO_BUILD_DIR", "build")
APP_ID = "io.github.kalvero.Kalvero"


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


def read_png(path):
    """Width, height and RGBA rows of a PNG written without filters, as the
    build writes the icons."""
    with open(path, "rb") as png:
        data = png.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height = header[0], header[1]
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]
    assert all(raw[y * stride] == 0 for y in range(height)), "unfiltered rows"
    return width, height, rows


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
        self.assertTrue(os.path.basename(self.deb).startswith("kalvero_"))

    def test_lintian_finds_no_errors(self):
        checked = run("lintian", "--fail-on", "error", "--no-tag-display-limit", self.deb)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^E: ", checked.stdout)

    def test_files_are_where_the_desktop_looks(self):
        binary = self.path("usr", "bin", "Kalvero")
        self.assertTrue(os.access(binary, os.X_OK))
        for wanted in (f"usr/share/applications/{APP_ID}.desktop", f"usr/share/metainfo/{APP_ID}.metainfo.xml",
                       "usr/share/icons/hicolor/32x32/apps/kalvero.xpm", "usr/share/man/man1/Kalvero.1.gz",
                       "usr/share/doc/kalvero/copyright", "usr/share/doc/kalvero/changelog.gz"):
            self.assertTrue(os.path.isfile(self.path(wanted)), wanted)
        with open(self.path("usr", "share", "applications", f"{APP_ID}.desktop")) as entry:
            desktop = entry.read()
        self.assertIn("\nExec=/usr/bin/Kalvero\n", desktop, "the entry starts the installed binary, by full path")
        self.assertIn("\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n", desktop)
        self.assertIn("\nIcon=kalvero\n", desktop)

    def test_icons_are_the_drawing_scaled_without_smoothing(self):
        icons = self.path("usr", "share", "icons", "hicolor")
        width, height, base = read_png(os.path.join(icons, "32x32", "apps", "kalvero.png"))
        self.assertEqual((width, height), (32, 32))
        self.assertGreater(len({bytes(row[i:i + 4]) for row in base for i in range(0, 128, 4)}), 4)
        for scale in (2, 4, 8):
            size = 32 * scale
            width, height, rows = read_png(os.path.join(icons, f"{size}x{size}", "apps", "kalvero.png"))
            self.assertEqual((width, height), (size, size))
            for y in (0, 5, 17, 31):
                expected = b"".join(base[y][x * 4:x * 4 + 4] * scale for x in range(32))
                self.assertEqual(rows[y * scale + scale - 1], expected, f"{size}px row {y}")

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
