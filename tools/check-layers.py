#!/usr/bin/env python3
"""Checks that the folders under src/ stay layers.

The layer order is the list LOCKDESK_LAYERS in the top CMakeLists.txt, bottom first. For
every source and header under src/ this fails on
  - an include of a folder that comes later in the list than the file's own folder
    (an upward include), or of a folder the list does not name;
  - an include cycle between folders;
  - a logic source (one not built into a window library) that includes a Qt Widgets
    header, a generated form (ui_*.h) or a window header of the project.
A source is a window source when its folder's CMakeLists.txt lists it in a library whose
name ends in _ui or in an executable; a header goes with its .cpp of the same name. Every
finding is printed as file:line with the include; the exit status is 1 when there is one.

Usage: check-layers.py [ROOT]   (ROOT: the checkout, by default the one holding this script)
"""
import glob
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LAYERS = re.compile(r'set\(\s*LOCKDESK_LAYERS\s+([^)]*)\)', re.S)
TARGET = re.compile(r'\b(add_library|add_executable|target_sources)\(\s*([\w-]+)([^)]*)\)', re.S)
# Widgets headers by name, where the Qt Widgets headers are not installed to read their names.
WIDGET_NAME = re.compile(r'^(QtWidgets(/.*)?|QWidget|QApplication|QMainWindow|QMessageBox|QAction|'
                         r'Q\w*(Dialog|Widget|Button|Box|Edit|View|Bar|Label|Layout|Delegate))$')


def qt_widget_headers():
    """Names of the installed Qt Widgets headers (QWidget, QDialog, ...)."""
    names = set()
    for d in glob.glob('/usr/include/*/qt6/QtWidgets') + glob.glob('/usr/include/qt6/QtWidgets'):
        names.update(n for n in os.listdir(d) if n.startswith('Q') and '.' not in n)
    return names


def read_layers(root):
    with open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8') as f:
        m = LAYERS.search(f.read())
    if not m:
        sys.exit('check-layers: no set(LOCKDESK_LAYERS ...) in %s/CMakeLists.txt' % root)
    return m.group(1).split()


def window_sources(src, folder):
    """The files of folder that its CMakeLists.txt builds into window libraries or programs."""
    path = os.path.join(src, folder, 'CMakeLists.txt')
    if not os.path.exists(path):
        return set()
    with open(path, encoding='utf-8') as f:
        text = re.sub(r'#[^\n]*', '', f.read())
    windows = set()
    for kind, name, args in TARGET.findall(text):
        if kind == 'add_executable' or name.endswith('_ui'):
            windows.update(a for a in args.split() if '.' in a and '$' not in a)
    stems = {os.path.splitext(w)[0] for w in windows if w.endswith('.cpp')}
    return windows | {s + '.h' for s in stems}


def source_files(src):
    for dirpath, _, names in os.walk(src):
        for n in sorted(names):
            if n.endswith(('.h', '.cpp')):
                yield os.path.join(dirpath, n)


def find_cycles(edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    nodes = sorted({a for a, _ in edges} | {b for _, b in edges})

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for a, b in sorted(edges):
            if a != v:
                continue
            if b not in index:
                visit(b)
                low[v] = min(low[v], low[b])
            elif b in on_stack:
                low[v] = min(low[v], index[b])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in nodes:
        if v not in index:
            visit(v)
    return out


def check(root):
    src = os.path.join(root, 'src')
    layers = read_layers(root)
    rank = {folder: i for i, folder in enumerate(layers)}
    widget_headers = qt_widget_headers()
    windows = {folder: window_sources(src, folder) for folder in layers}
    findings = []
    edges = {}  # (from folder, to folder) -> first include "file:line: include"

    for path in source_files(src):
        rel = os.path.relpath(path, root)
        folder = os.path.relpath(os.path.dirname(path), src)
        name = os.path.basename(path)
        if folder not in rank:
            findings.append('%s: folder %s is not in LOCKDESK_LAYERS' % (rel, folder))
            continue
        logic = name not in windows[folder]
        with open(path, encoding='utf-8', errors='replace') as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, target = m.group(1) == '"', m.group(2)
            where = '%s:%d: #include %s' % (rel, number, m.group(1) + target + ('"' if quoted else '>'))
            if not quoted:
                widgets = target in widget_headers if widget_headers else WIDGET_NAME.match(target)
                if logic and (widgets or target.startswith('QtWidgets/')):
                    findings.append('%s: a logic source includes a Qt Widgets header' % where)
                continue
            base = os.path.basename(target)
            if logic and base.startswith('ui_'):
                findings.append('%s: a logic source includes a generated form' % where)
                continue
            if '/' not in target:
                to = folder
            else:
                to = os.path.dirname(target)
                if to not in rank:
                    findings.append('%s: folder %s is not in LOCKDESK_LAYERS' % (where, to))
                    continue
            if to != folder:
                edges.setdefault((folder, to), where)
                if rank[to] > rank[folder]:
                    findings.append('%s: upward include (%s is above %s)' % (where, to, folder))
            if logic and base in windows.get(to, ()):
                findings.append('%s: a logic source includes a window header' % where)

    for comp in find_cycles(edges):
        inner = ['    ' + edges[e] for e in sorted(edges) if e[0] in comp and e[1] in comp]
        findings.append('include cycle between %s:\n%s' % (', '.join(comp), '\n'.join(inner)))
    return findings


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings = check(root)
    for f in findings:
        print(f)
    if findings:
        print('check-layers: %d finding(s); the layer order is LOCKDESK_LAYERS in CMakeLists.txt' % len(findings))
        return 1
    print('check-layers: every include keeps to the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
