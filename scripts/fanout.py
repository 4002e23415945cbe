#!/usr/bin/env python3
"""How far each of our headers reaches: the number of source files that
include it, directly or through other headers.

A header that many files reach rebuilds all of them when it changes. This
reads the includes from the sources themselves (quoted includes, looked up
beside the file, then under src/ and tests/), so it needs no build and
counts every .cpp file as the compile unit it is in a build without
batching. The build's own records say the same after a build:
`ninja -C build -t deps`.

  scripts/fanout.py                 the 25 headers that reach furthest
  scripts/fanout.py --top 60
  scripts/fanout.py src/data/DataMod.h src/bus/BusDecoder.h
  scripts/fanout.py --who src/bus/BusDecoder.h   the files it reaches
  scripts/fanout.py --why src/bus/BusDecoder.h   which includes bring it
"""
import argparse
import os
import re
import sys
from collections import Counter, defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEARCH = [os.path.join(ROOT, "src"), os.path.join(ROOT, "tests")]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def rel(p):
    return os.path.relpath(p, ROOT)


def sources():
    for top in ("src", "tests", "bench"):
        for d, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith((".cpp", ".h")):
                    yield os.path.join(d, f)


def direct_includes(path, cache={}):
    if path in cache:
        return cache[path]
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        cache[path] = []
        return []
    out = []
    for name in INCLUDE.findall(text):
        for base in [os.path.dirname(path)] + SEARCH:
            cand = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(cand):
                out.append(cand)
                break
    cache[path] = out
    return out


def closure(path):
    seen = set()
    stack = [path]
    while stack:
        for inc in direct_includes(stack.pop()):
            if inc not in seen:
                seen.add(inc)
                stack.append(inc)
    return seen


def main():
    import signal
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("headers", nargs="*")
    ap.add_argument("--top", type=int, default=25)
    ap.add_argument("--who", help="list the source files a header reaches")
    ap.add_argument("--why", help="list the direct includers of a header and how many units each brings")
    args = ap.parse_args()

    units = [p for p in sources() if p.endswith(".cpp")]
    reach = Counter()
    reached_by = defaultdict(list)
    closures = {}
    for u in units:
        c = closure(u)
        closures[u] = c
        for h in c:
            reach[h] += 1
            reached_by[h].append(u)

    if args.who:
        for u in sorted(reached_by[os.path.join(ROOT, args.who)]):
            print(rel(u))
        return 0
    if args.why:
        target = os.path.join(ROOT, args.why)
        rows = []
        for p in set(sources()):
            if target in direct_includes(p):
                n = reach[p] if p.endswith(".h") else 1
                rows.append((n, rel(p)))
        for n, p in sorted(rows, reverse=True):
            print(f"{n:5d}  {p}")
        return 0

    print(f"{len(units)} source files")
    if args.headers:
        for h in args.headers:
            print(f"{reach[os.path.join(ROOT, h)]:5d}  {h}")
    else:
        for h, n in reach.most_common(args.top):
            print(f"{n:5d}  {rel(h)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
