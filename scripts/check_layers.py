#!/usr/bin/env python3
"""Holds the layers: no source outside tests includes a folder of its own layer or above,
and the given programs, built on the core alone, need no emulator, decoder, toolkit or database.

Usage: check_layers.py SOURCE_DIR [PROGRAM...]
"""
import pathlib
import re
import subprocess
import sys

# Lowest first. A folder includes only itself and folders of lower layers; folders of one
# layer stay apart. Tests, benchmarks and fuzz targets are programs of their own and may use
# any layer.
LAYERS = [
    ["text", "testing"],
    ["wire", "net", "image", "x86"],
    ["app/ui", "server"],
    ["app"],
    ["platform/headless", "platform/wx", "skin", "catalog", "search"],
    ["board"],
    ["program"],
]
LAYER_OF = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
TEST_SOURCE = re.compile(r"(_test\.cpp|^test_.*\.h|test_fixture\.h|test_support\.h|board_client\.h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
HEAVY = re.compile(r"unicorn|capstone|wx_|gtk|gdk|sqlite|libpq", re.I)


def folder_of(path: str) -> str:
    parts = path.split("/")
    two = "/".join(parts[:2])
    return two if two in LAYER_OF else parts[0]


def upward_includes(root: pathlib.Path):
    for folder in LAYER_OF:
        for source in sorted((root / folder).glob("*")):
            if source.suffix not in (".h", ".cpp") or TEST_SOURCE.search(source.name):
                continue
            here = LAYER_OF[folder]
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                target = folder_of(included)
                if target == folder or target not in LAYER_OF:
                    continue
                if LAYER_OF[target] >= here:
                    yield f"{source.relative_to(root)} includes {included}"


def heavy_needs(program: str):
    dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                             check=True).stdout
    for library in re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic):
        if HEAVY.search(library):
            yield f"{program} needs {library}"


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    faults = list(upward_includes(root))
    for program in sys.argv[2:]:
        faults += heavy_needs(program)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
