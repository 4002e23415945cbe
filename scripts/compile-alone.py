#!/usr/bin/env python3
"""Compiles source files one by one, outside the batches the build puts
them in, for the syntax only.

The build compiles each folder's sources in batches (TRAMVELO_UNITY): a
file there also sees what the earlier files of its batch declared (an
include, a helper, a `using` line) and builds even when it would not build
alone. Here each file is compiled with its own batch's command, with the
precompiled header the build made, for the syntax only (nothing is
written), so a file that leans on its batch fails. The commands are read
from the build's compile_commands.json; run it after a build.

By default only the files a change touches are compiled: the sources
changed since the base (those of headers changed there too: Foo.cpp for a
changed Foo.h), committed or not. The base is the point where the branch
left main; on main itself, the last commit's parent.

  scripts/compile-alone.py                      the files changed since the base
  scripts/compile-alone.py --base HEAD~5
  scripts/compile-alone.py src/bus/BusDecoder.cpp tests/bus/link/LinkTest.cpp
  scripts/compile-alone.py --all                every source (about 25 CPU-minutes)
  scripts/compile-alone.py --build build-test --jobs 4
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("src/", "tests/", "bench/")
BATCH_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def git(*args):
    try:
        out = subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True)
    except OSError:
        return None
    return out.stdout.strip() if out.returncode == 0 else None


def default_base():
    """Where a branch left main; on main itself (or where HEAD is main's
    tip), the last commit's parent."""
    head = git("rev-parse", "HEAD")
    on_branch = git("rev-parse", "--abbrev-ref", "HEAD") not in (None, "HEAD", "main")
    for ref in ("main", "origin/main"):
        base = git("merge-base", "HEAD", ref)
        if base and (on_branch or base != head):
            return base
    return git("rev-parse", "--verify", "--quiet", "HEAD~1")


def changed_files(base):
    names = set((git("diff", "--name-only", base) or "").split())
    names |= set((git("ls-files", "--others", "--exclude-standard") or "").split())
    return names


def commands(build):
    """Each source file and the command, folder and batch it compiles with."""
    path = os.path.join(build, "compile_commands.json")
    with open(path) as f:
        entries = json.load(f)
    out = {}
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        unit = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if "/Unity/unity_" in unit:
            with open(unit) as f:
                members = [os.path.normpath(m) for m in BATCH_INCLUDE.findall(f.read())]
        else:
            members = [unit]
        for m in members:
            if m.startswith(ROOT + os.sep):
                out.setdefault(os.path.relpath(m, ROOT), (args, e["directory"], unit))
    return out


def alone(args, source):
    """The batch's command turned into a syntax-only compile of one file."""
    out, i = [], 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-c"):
            i += 2
            continue
        # The precompiled header as clang reads it; without the file (a
        # build not yet made) its header is read as text instead.
        if a == "-Xclang" and args[i + 1:i + 2] == ["-include-pch"] and not os.path.exists(args[i + 3]):
            i += 4
            continue
        out.append(a)
        i += 1
    return out + ["-fsyntax-only", os.path.join(ROOT, source)]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("files", nargs="*", help="sources or headers to check (relative to the checkout)")
    p.add_argument("--build", default=os.path.join(ROOT, "build-test"), help="the build folder (build-test)")
    p.add_argument("--base", help="the commit the change is counted from")
    p.add_argument("--all", action="store_true", help="every source of the build")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = p.parse_args()

    known = commands(a.build)
    if a.all:
        wanted = set(known)
    else:
        if a.files:
            names = {os.path.relpath(os.path.abspath(f), ROOT) for f in a.files}
        else:
            base = a.base or default_base()
            if not base:
                print("compile-alone: no base commit to count the change from; nothing checked")
                return 0
            names = changed_files(base)
        wanted = set()
        for n in names:
            if not n.startswith(FOLDERS):
                continue
            if n.endswith(".h"):
                n = n[:-2] + ".cpp"
            if n.endswith(".cpp") and os.path.exists(os.path.join(ROOT, n)):
                wanted.add(n)
    # A source the build does not compile (a fuzz target of another build, a
    # file added since the build was configured) is named, not checked.
    missing = sorted(n for n in wanted if n not in known)
    wanted = sorted(n for n in wanted if n in known)
    for n in missing:
        print(f"compile-alone: {n}: not in {a.build}/compile_commands.json (configure again?)")

    started = time.monotonic()

    def check(source):
        args, folder, _ = known[source]
        r = subprocess.run(alone(args, source), cwd=folder, capture_output=True)
        return source, r.returncode, r.stderr.decode(errors="replace")

    failed = []
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for source, rc, err in pool.map(check, wanted):
            if rc != 0:
                failed.append(source)
                print(f"--- {source} does not compile on its own:\n{err}", flush=True)
    took = time.monotonic() - started
    if not a.all:
        for source in wanted:
            print(f"compile-alone: {source}")
    print(f"compile-alone: {len(wanted)} files checked in {took:.1f} s, {len(failed)} failed")
    for f in failed:
        print(f"  {f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
