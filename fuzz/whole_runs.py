#!/usr/bin/env python3
"""Whole runs of mutated inputs: each run changes one value (sometimes two,
or drops or doubles one line) of one input file of a complete working
directory and runs the whole program, by the checked build, to its end.
The input fuzz target stops at the end of the input reader; this goes on
through the simulation, the events, the path search and the assignment,
where a value the reader accepted is used.

A finding is a crash, a sanitizer or bounds-check report, a stop that names
no cause, or a run that does not end in time. The sanitizers hide from the
program how much memory is left, so a run of the checked build that dies
for memory, or does not end in time, is run again by the release build,
which must then end normally or with a named stop (for memory: the array's
own message). Each finding's directory is kept with the program's output
and a line saying what was changed.

    fuzz/whole_runs.py [--runs N] [--seed S] [--jobs J] [--out DIR] [--files a.dat,b.dat]
                       [--checked BINARY] [--release BINARY]

Needs build/debug/mervalton, build/release/mervalton and
build/release/gen_network (cmake --build --preset debug, and the release
targets). Working directories come from the examples and from generated
networks: signals, stops and ramps; a mix of every user class with trucks
and two assignment iterations; and two replays from vehicle and path files.
"""
import argparse
import collections
import concurrent.futures as cf
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NUMBER = re.compile(r'-?\d+(\.\d*)?([eE][-+]?\d+)?')
EXTREMES = ['0', '-1', '1', '2', '99999', '-99999', '1000000000', '0.5', '1e30', '2147483647']


def mutate_number(rng, text):
    lines = text.split('\n')
    with_numbers = [i for i, line in enumerate(lines) if NUMBER.search(line)]
    if not with_numbers:
        return text, 'no number to change'
    i = rng.choice(with_numbers)
    m = rng.choice(list(NUMBER.finditer(lines[i])))
    old = m.group(0)
    v = float(old)
    if re.fullmatch(r'-?\d+', old):
        near = [str(int(v) * 10), str(int(v) // 10), str(-int(v)), str(int(v) + 1), str(int(v) - 1)]
    else:
        near = [repr(v * 10), repr(v / 10), repr(-v), repr(v + 1.0), repr(v - 1.0)]
    new = rng.choice(EXTREMES + near)
    # Right-aligned in the old width, so that fixed-width records keep their columns.
    new = new.rjust(len(old))
    lines[i] = lines[i][:m.start()] + new + lines[i][m.end():]
    return '\n'.join(lines), f'line {i + 1}: {old!r} -> {new.strip()!r}'


def mutate(rng, text):
    lines = text.split('\n')
    r = rng.random()
    if r < 0.1:
        i = rng.randrange(len(lines))
        del lines[i]
        return '\n'.join(lines), f'line {i + 1} dropped'
    if r < 0.15:
        i = rng.randrange(len(lines))
        lines.insert(i, lines[i])
        return '\n'.join(lines), f'line {i + 1} doubled'
    text, what = mutate_number(rng, text)
    if rng.random() < 0.3:
        text, more = mutate_number(rng, text)
        what += '; ' + more
    return text, what


def run(binary, d, timeout, env=None):
    try:
        p = subprocess.run([binary], cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=timeout, env=env)
        return p.returncode, p.stdout.decode('latin-1'), p.stderr.decode('latin-1')
    except subprocess.TimeoutExpired:
        return 'timeout', '', ''


def error_log(d):
    path = os.path.join(d, 'ErrorLog.dat')
    return open(path, encoding='latin-1').read() if os.path.exists(path) else ''


# A release run that decides a memory question runs alone: several demands
# of a few gigabytes at once would take the memory each of them measures.
RELEASE_ALONE = threading.Semaphore(1)


def ends_in_release(release, d, memory):
    with RELEASE_ALONE:
        rc, out, _ = run(release, d, 600)
    log = error_log(d)
    if memory:
        return rc == 1 and 'insufficient memory' in log
    return rc == 0 or (rc == 1 and (log.strip() != '' or 'error' in out.lower()))


class Sweep:
    def __init__(self, args, seeds):
        self.args = args
        self.seeds = seeds
        self.checked = args.checked
        self.release = args.release
        self.env = dict(os.environ, ASAN_OPTIONS='exitcode=86:detect_leaks=1:allocator_may_return_null=1',
                        UBSAN_OPTIONS='halt_on_error=1:exitcode=87:print_stacktrace=1')

    def one(self, k):
        rng = random.Random(self.args.seed * 1000003 + k)
        seed_dir = rng.choice(self.seeds)
        files = sorted(f for f in os.listdir(seed_dir) if f.lower().endswith('.dat'))
        preferred = [f for f in self.args.files if f in files]
        name = rng.choice(preferred if preferred and rng.random() < 0.7 else files)
        d = tempfile.mkdtemp(prefix='mervalton-run-', dir=self.args.scratch)
        try:
            for f in os.listdir(seed_dir):
                shutil.copy(os.path.join(seed_dir, f), d)
            path = os.path.join(d, name)
            text, what = mutate(rng, open(path, encoding='latin-1').read())
            open(path, 'w', encoding='latin-1').write(text)
            tag = f'{k} {os.path.basename(seed_dir)}/{name} {what}'
            rc, out, err = run(self.checked, d, self.args.timeout, self.env)
            report = 'runtime error' in err or 'Sanitizer' in err
            bad = report or rc not in (0, 1)
            if rc == 1 and not report and not (error_log(d).strip() or 'error' in out.lower()):
                bad = True  # a stop that names no cause
            if bad and not report:
                died_for_memory = rc == -9 or (rc == 86 and ('memory' in err or 'allocation' in err))
                if (rc == 'timeout' or died_for_memory) and ends_in_release(
                        self.release, d, died_for_memory):
                    return rc, False, tag
            if bad:
                keep = os.path.join(self.args.out, f'finding-{k}')
                shutil.copytree(d, keep, dirs_exist_ok=True)
                open(os.path.join(keep, 'STDERR'), 'w').write(err[-20000:])
                open(os.path.join(keep, 'STDOUT'), 'w').write(out[-20000:])
                open(os.path.join(keep, 'WHAT'), 'w').write(f'{tag} rc={rc}\n')
            return rc, bad, tag
        finally:
            shutil.rmtree(d, ignore_errors=True)


def generated_seeds(base, release):
    """The generated working directories, written afresh by gen_network."""
    gen = os.path.join(ROOT, 'build/release/gen_network')
    small = ['--rows', '5', '--cols', '5', '--minutes', '10', '--horizon', '20', '--zone-side', '2',
             '--gateway-every', '2', '--stops', '0.3']
    layouts = {
        'grid': small + ['--vehicles', '600', '--two-way-stops', '0.5', '--signals', '0.4',
                         '--kpaths', '2'],
        'classes': ['--rows', '4', '--cols', '5', '--vehicles', '400', '--minutes', '10',
                    '--horizon', '20', '--zone-side', '2', '--gateway-every', '2', '--stops', '0.3',
                    '--signals', '0.4', '--kpaths', '2', '--toll-every', '7', '--risk-every', '9'],
        'replay': small + ['--vehicles', '300', '--seed', '41'],
        'replay0': small + ['--vehicles', '300', '--seed', '41'],
    }
    seeds = []
    for name, options in layouts.items():
        d = os.path.join(base, name)
        shutil.rmtree(d, ignore_errors=True)
        subprocess.run([gen, d] + options, check=True, capture_output=True)
        if name == 'classes':
            # Every user class among the cars, a fifth of the demand as trucks,
            # two assignment iterations.
            lines = open(os.path.join(d, 'scenario.dat')).read().splitlines()[:5]
            lines += ['2', '    1    0 0.800  1 0.300 0.200 0.300 0.100 0.100',
                      '    2    0 0.200  0 0.000 0.000 0.000 0.000 0.000']
            open(os.path.join(d, 'scenario.dat'), 'w').write('\n'.join(lines) + '\n')
            system = open(os.path.join(d, 'system.dat')).read().splitlines()
            system[1] = '2 1'
            open(os.path.join(d, 'system.dat'), 'w').write('\n'.join(system) + '\n')
        if name.startswith('replay'):
            # The vehicles and paths of a first run, read back in loading mode 2
            # (paths from the file) or 0 (paths computed by the program).
            first = d + '-first'
            shutil.rmtree(first, ignore_errors=True)
            shutil.copytree(d, first)
            subprocess.run([release], cwd=first, stdin=subprocess.DEVNULL, capture_output=True)
            shutil.copy(os.path.join(first, 'output_vehicle.dat'), os.path.join(d, 'vehicle.dat'))
            shutil.copy(os.path.join(first, 'output_path.dat'), os.path.join(d, 'path.dat'))
            shutil.rmtree(first)
            mode = '2' if name == 'replay' else '0'
            open(os.path.join(d, 'system.dat'), 'w').write(f'20.0\n0 {mode}\n10 10 1.0 1\n0\n0\n')
        seeds.append(d)
    return seeds


def main():
    a = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    a.add_argument('--runs', type=int, default=2000)
    a.add_argument('--seed', type=int, default=1)
    a.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    a.add_argument('--timeout', type=int, default=120, help='seconds a checked run may take')
    a.add_argument('--out', default=os.path.join(ROOT, 'build/whole-runs'))
    a.add_argument('--files', default='', help='comma-separated files to change more often')
    a.add_argument('--checked', default=os.path.join(ROOT, 'build/debug/mervalton'))
    a.add_argument('--release', default=os.path.join(ROOT, 'build/release/mervalton'))
    args = a.parse_args()
    args.files = [f for f in args.files.split(',') if f]
    args.scratch = '/dev/shm' if os.access('/dev/shm', os.W_OK) else None
    os.makedirs(args.out, exist_ok=True)
    seeds = [os.path.join(ROOT, 'examples', e) for e in sorted(os.listdir(os.path.join(ROOT, 'examples')))]
    seeds += generated_seeds(os.path.join(args.out, 'seeds'), args.release)
    sweep = Sweep(args, seeds)
    codes = collections.Counter()
    findings = 0
    with cf.ThreadPoolExecutor(args.jobs) as pool:
        for rc, bad, tag in pool.map(sweep.one, range(args.runs)):
            codes[str(rc)] += 1
            if bad:
                findings += 1
                print(f'finding: {tag} (exit {rc})', flush=True)
    print(f'whole runs: {args.runs}, exit codes {dict(sorted(codes.items()))}, '
          f'{findings} finding{"" if findings == 1 else "s"}', flush=True)
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main())
