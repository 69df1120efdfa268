#!/usr/bin/env python3
"""Merge driver for Qt Linguist .ts files: git merge-file cannot merge two branches that
both added texts. Takes the union of both sides' messages per context; where one side has a
finished translation and the other has none, the finished one wins.

Set up once per clone:
  git config merge.lockdesk-ts.driver "python3 tools/ts-merge.py %O %A %B"
(.gitattributes names the files). Run `cmake --build build --target update_translations`
afterwards to drop texts that no longer exist."""
import sys
import xml.etree.ElementTree as ET


def key(msg):
    src = msg.findtext('source') or ''
    com = msg.findtext('comment') or ''
    return (src, com)


def finished(msg):
    t = msg.find('translation')
    if t is None:
        return False
    if t.get('type') in ('unfinished', 'obsolete', 'vanished'):
        return False
    return bool((t.text or '').strip()) or len(t) > 0


def main(base, ours, theirs):
    a = ET.parse(ours)
    b = ET.parse(theirs)
    ra, rb = a.getroot(), b.getroot()
    contexts = {c.findtext('name'): c for c in ra.findall('context')}
    for cb in rb.findall('context'):
        name = cb.findtext('name')
        ca = contexts.get(name)
        if ca is None:
            ra.append(cb)
            contexts[name] = cb
            continue
        msgs = {key(m): m for m in ca.findall('message')}
        for mb in cb.findall('message'):
            ma = msgs.get(key(mb))
            if ma is None:
                ca.append(mb)
                msgs[key(mb)] = mb
            elif not finished(ma) and finished(mb):
                idx = list(ca).index(ma)
                ca.remove(ma)
                ca.insert(idx, mb)
                msgs[key(mb)] = mb
    # contexts in name order, as lupdate writes them
    ctx = sorted(ra.findall('context'), key=lambda c: c.findtext('name') or '')
    for c in ra.findall('context'):
        ra.remove(c)
    for c in ctx:
        ra.append(c)
    ET.indent(a, space='    ')
    with open(ours, 'w', encoding='utf-8') as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        # lupdate's own indentation: contexts at the left margin
        for line in ET.tostring(ra, encoding='unicode').split('\n'):
            f.write((line[4:] if line.startswith('    ') else line) + '\n')
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main(*sys.argv[1:4]))
    except Exception as e:  # a broken file: leave the conflict to the person merging
        print('ts-merge: %s' % e, file=sys.stderr)
        sys.exit(1)
