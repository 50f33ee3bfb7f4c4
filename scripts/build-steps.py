#!/usr/bin/env python3
"""Sums the build steps of a finished build by kind: count and seconds.

    python3 scripts/build-steps.py build/.ninja_log [CPU_LOG]

From .ninja_log alone the figures are wall seconds of each step (inflated when the machine is
busy). CPU_LOG gives CPU seconds instead for compiles and links: lines "user sys wall output",
as written by /usr/bin/time -a -o CPU_LOG -f "%U %S %e <output>" used as the compiler and
linker launcher (CMAKE_CXX_COMPILER_LAUNCHER, CMAKE_CXX_LINKER_LAUNCHER).
"""
import collections
import re
import sys


def kind(outs):
    o = min(outs, key=len)
    joined = ' '.join(outs)
    if '/.rcc/qmlcache/' in o and o.endswith('.o'):
        return 'QML cache units' if ('_qml.cpp.o' in o or 'qmlcache_batch' in o) else 'QML cache loader'
    if '.rcc/qmlcache/' in joined and o.endswith('.cpp'):
        return 'qmlcachegen runs'
    if o.endswith(('.qml', '.js')):
        return 'QML copies'
    if '_autogen/timestamp' in joined:
        return 'moc (autogen)'
    if o.endswith('mocs_compilation.cpp.o'):
        return 'moc units'
    if o.endswith('.gch') or 'cmake_pch' in o:
        return 'precompiled headers'
    if o.endswith('.o'):
        for part, name in (('mv_core.dir', 'core units'), ('mv_domain.dir', 'domain units'),
                           ('mv_features.dir', 'feature units'),
                           ('App.dir', 'app units'), ('mv_test_support.dir', 'test support units'),
                           ('/tst_', 'test units'), ('/tests_', 'test units'),
                           ('/bench_', 'bench units')):
            if part in o:
                return name
        return 'other units'
    if o.endswith(('.so', '.a')) or re.search(r'\.so\.\d', o) or '.' not in o.rsplit('/', 1)[-1]:
        return 'links (tests)' if re.search(r'/(tst|tests|bench)_', o) else 'links (other)'
    return 'other'


def main():
    steps = {}
    for line in open(sys.argv[1]):
        if line.startswith('#'):
            continue
        start, end, _, out, cmd = line.rstrip('\n').split('\t')
        steps.setdefault((cmd, start, end), []).append(out)
    cpu = {}
    if len(sys.argv) > 2:
        for line in open(sys.argv[2]):
            f = line.split(None, 3)
            if len(f) == 4:
                cpu[f[3].strip()] = float(f[0]) + float(f[1])
    groups = collections.defaultdict(lambda: [0, 0.0])
    for (_, start, end), outs in steps.items():
        secs = (int(end) - int(start)) / 1000
        for o in outs:
            if o in cpu:
                secs = cpu[o]
        g = groups[kind(outs)]
        g[0] += 1
        g[1] += secs
    total = sum(s for _, s in groups.values())
    for name, (n, secs) in sorted(groups.items(), key=lambda kv: -kv[1][1]):
        print(f'{name:22s} {n:5d} steps {secs:9.1f} s {100 * secs / total:5.1f} %')
    print(f'{"total":22s} {len(steps):5d} steps {total:9.1f} s')


if __name__ == '__main__':
    main()
