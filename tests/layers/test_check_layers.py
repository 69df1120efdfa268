#!/usr/bin/env python3
"""The layer check against the small tree beside this file: the tree as it is passes; each
planted include fails with the file, the line and the include."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, '..', '..', 'tools', 'check-layers.py')
TREE = os.path.join(HERE, 'tree')

# (case, file the include is planted in, planted line, texts the report must hold)
CASES = [
    ('upward include', 'src/base/Base.cpp', '#include "mid/Mid.h"',
     ['{at}: #include "mid/Mid.h": upward include (mid is above base)']),
    ('upward include from a header', 'src/mid/Mid.h', '#include "top/TF_Top.h"',
     ['{at}: #include "top/TF_Top.h": upward include (top is above mid)']),
    ('include cycle', 'src/base/Base.h', '#include "mid/Mid.h"',
     ['include cycle between base, mid:', 'src/mid/Mid.h:2: #include "base/Base.h"', '{at}: #include "mid/Mid.h"']),
    ('widgets header in a logic source', 'src/mid/Mid.cpp', '#include <QWidget>',
     ['{at}: #include <QWidget>: a logic source includes a Qt Widgets header']),
    ('dialog header in a logic header', 'src/mid/Mid.h', '#include <QDialog>',
     ['{at}: #include <QDialog>: a logic source includes a Qt Widgets header']),
    ('generated form in a logic source', 'src/top/Top.cpp', '#include "ui_TF_Top.h"',
     ['{at}: #include "ui_TF_Top.h": a logic source includes a generated form']),
    ('window header in a logic source', 'src/top/Top.cpp', '#include "base/TF_Base.h"',
     ['{at}: #include "base/TF_Base.h": a logic source includes a window header']),
    ('window header of its own folder', 'src/base/Base.cpp', '#include "base/TF_Base.h"',
     ['{at}: #include "base/TF_Base.h": a logic source includes a window header']),
    ('folder outside the layers', 'src/mid/Mid.cpp', '#include "extra/Extra.h"',
     ['{at}: #include "extra/Extra.h": folder extra is not in LOCKDESK_LAYERS']),
]


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.root = os.path.join(self.tmp, 'tree')
        shutil.copytree(TREE, self.root)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_clean_tree_passes(self):
        r = run_check(self.root)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn('every include keeps to the layers', r.stdout)

    def test_planted_includes_fail(self):
        for case, rel, line, expected in CASES:
            with self.subTest(case):
                path = os.path.join(self.root, rel)
                with open(path, encoding='utf-8') as f:
                    original = f.read()
                try:
                    with open(path, 'a', encoding='utf-8') as f:
                        f.write(line + '\n')
                    at = '%s:%d' % (rel, original.count('\n') + 1)
                    r = run_check(self.root)
                    self.assertEqual(r.returncode, 1, r.stdout)
                    for text in expected:
                        self.assertIn(text.format(at=at), r.stdout)
                finally:
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(original)

    def test_folder_missing_from_the_list_fails(self):
        os.makedirs(os.path.join(self.root, 'src', 'extra'))
        with open(os.path.join(self.root, 'src', 'extra', 'Extra.h'), 'w', encoding='utf-8') as f:
            f.write('#pragma once\n')
        r = run_check(self.root)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn('src/extra/Extra.h: folder extra is not in LOCKDESK_LAYERS', r.stdout)


if __name__ == '__main__':
    unittest.main()
