#!/usr/bin/env python3
"""scripts/check-layers run on a small copy of the tree: the map, the folder table and one source file
with the include under test."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def run_check(extra_map_line=None, source=None):
    with tempfile.TemporaryDirectory() as folder:
        tree = pathlib.Path(folder)
        for part in ("scripts/check-layers", "cmake/layers.txt", "docs/architecture.md"):
            (tree / part).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(ROOT / part, tree / part)
        if extra_map_line:
            with open(tree / "cmake/layers.txt", "a") as layers:
                layers.write(extra_map_line + "\n")
        if source:
            path, include = source
            (tree / path).parent.mkdir(parents=True, exist_ok=True)
            (tree / path).write_text(f'#include "{include}"\n')
        done = subprocess.run([sys.executable, tree / "scripts/check-layers"], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_refuses_what_runs_up_or_past_the_line(self):
        cases = [
            ("a folder named twice", "sdk/ads", None, "sdk/ads is named a second time"),
            ("a test line named twice", "tests/relay += relay/api", None, "tests/relay is named a second time"),
            ("sdk reaching into game", None, ("sdk/ads/Peek.cpp", "game/core/GameManager.hpp"),
             "sdk/ads may not see game/core"),
            ("a private header from another folder", None,
             ("engine/render/Peek.cpp", "engine/physics/detail/PhysicsEngine.hpp"),
             "a private header of engine/physics"),
        ]
        for name, map_line, source, message in cases:
            with self.subTest(name):
                code, errors = run_check(map_line, source)
                self.assertEqual(code, 1, errors)
                self.assertIn(message, errors)

    def test_passes_an_include_down_the_line_and_a_folder_its_own_private_header(self):
        for source in (("game/core/Fine.cpp", "engine/core/World.hpp"),
                       ("engine/physics/Fine.cpp", "detail/PhysicsEngine.hpp")):
            with self.subTest(source[0]):
                code, errors = run_check(source=source)
                self.assertEqual(code, 0, errors)


if __name__ == "__main__":
    unittest.main()
