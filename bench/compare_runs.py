#!/usr/bin/env python3
"""Whole runs of two builds of the program over the same working directories,
compared file by file: every file the runs leave in the directory (inputs
rewritten, outputs, logs) and the console, byte for byte. A change that
must not alter what the program computes is checked with it against the
binary of the commit before it.

    bench/compare_runs.py OLD_BINARY NEW_BINARY [--cases a,b] [--env-old K=V] [--env-new K=V]
                          [--full] [--regional] [--keep DIR] [--jobs J]

The cases: the two examples, the three real networks of ../shared/networks
(when that folder is there), generated grids (three paths per destination
with stops, tolls and travel-risk signs; every user class with trucks over
two assignment iterations; replays of a first run's vehicles and paths in
loading modes 2 and 0) and an iterative Anaheim (three paths, every car a
user-equilibrium user; 3 iterations, 15 with --full); with --regional, or
when --cases names it, also ChicagoRegional, unpacked from its archive
(1,790 zones: over a minute a run on every core, and gigabytes of
memory). --env-new runs the
new binary with an environment setting (say MERVALTON_THREADS=7), so the
same script compares thread counts of one binary. Exit status 0 when every
case matched.
"""
import argparse
import concurrent.futures as cf
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Beside the project checkout; MERVALTON_NETWORKS names another place.
NETWORKS = os.environ.get('MERVALTON_NETWORKS',
                          os.path.join(os.path.dirname(ROOT), 'shared', 'networks'))


def write(path, text):
    with open(path, 'w') as f:
        f.write(text)


def set_line(path, index, text):
    lines = open(path).read().splitlines()
    lines[index] = text
    write(path, '\n'.join(lines) + '\n')


def set_kpaths(d, k):
    # The fourth field of the first record of "network.dat".
    first = open(os.path.join(d, 'network.dat')).read().splitlines()[0].split()
    first[3] = str(k)
    set_line(os.path.join(d, 'network.dat'), 0, ' '.join(first))


def generated(gen, d, options):
    subprocess.run([gen, d] + options, check=True, capture_output=True)


def unpack_regional(base):
    """ChicagoRegional's working directory, unpacked under base; None without
    its archive."""
    archive = os.path.join(NETWORKS, 'ChicagoRegional', 'mervalton.tar.xz')
    if not os.path.isfile(archive):
        print(f'note: no archive at {archive}; ChicagoRegional is left out')
        return None
    unpacked = os.path.join(base, 'ChicagoRegional-archive')
    shutil.rmtree(unpacked, ignore_errors=True)
    os.makedirs(unpacked)
    subprocess.run(['tar', '-xJf', archive, '-C', unpacked], check=True)
    d = os.path.join(base, 'ChicagoRegional')
    shutil.move(os.path.join(unpacked, 'mervalton'), d)
    shutil.rmtree(unpacked)
    return d


def prepare_cases(base, gen, old_binary, full, regional):
    """Writes each case's working directory under base; returns {name: dir}."""
    cases = {}
    for name in ('small', 'events'):
        d = os.path.join(base, name)
        shutil.copytree(os.path.join(ROOT, 'examples', name), d)
        cases[name] = d
    if not os.path.isdir(NETWORKS):
        print(f'note: no real networks at {NETWORKS}; those cases are left out')
    for name in ('SiouxFalls', 'Anaheim', 'Winnipeg'):
        src = os.path.join(NETWORKS, name, 'mervalton')
        if os.path.isdir(src):
            d = os.path.join(base, name)
            shutil.copytree(src, d)
            cases[name] = d

    grid = ['--rows', '16', '--cols', '16', '--vehicles', '4000', '--minutes', '30',
            '--horizon', '45', '--kpaths', '3', '--stops', '0.3', '--two-way-stops', '0.3',
            '--toll-every', '7', '--risk-every', '9', '--series', '10']
    d = os.path.join(base, 'grid_k3')
    generated(gen, d, grid)
    cases['grid_k3'] = d

    d = os.path.join(base, 'grid_classes')
    generated(gen, d, ['--rows', '8', '--cols', '10', '--vehicles', '1500', '--minutes', '15',
                       '--horizon', '30', '--zone-side', '2', '--gateway-every', '2',
                       '--stops', '0.3', '--signals', '0.4', '--kpaths', '2',
                       '--toll-every', '7', '--risk-every', '9'])
    # Every user class among the cars, a fifth of the demand as trucks, two
    # assignment iterations.
    scen = os.path.join(d, 'scenario.dat')
    lines = open(scen).read().splitlines()[:5]
    lines += ['2', '    1    0 0.800  1 0.300 0.200 0.300 0.100 0.100',
              '    2    0 0.200  0 0.000 0.000 0.000 0.000 0.000']
    write(scen, '\n'.join(lines) + '\n')
    set_line(os.path.join(d, 'system.dat'), 1, '2 1')
    cases['grid_classes'] = d

    small = ['--rows', '6', '--cols', '6', '--minutes', '10', '--horizon', '25',
             '--zone-side', '2', '--gateway-every', '2', '--stops', '0.3', '--vehicles', '500',
             '--seed', '41']
    first = os.path.join(base, 'replay-first')
    generated(gen, first, small)
    subprocess.run([old_binary], cwd=first, stdin=subprocess.DEVNULL, capture_output=True)
    for name, mode in (('replay_paths', '2'), ('replay_vehicles', '0')):
        d = os.path.join(base, name)
        generated(gen, d, small)
        shutil.copy(os.path.join(first, 'output_vehicle.dat'), os.path.join(d, 'vehicle.dat'))
        shutil.copy(os.path.join(first, 'output_path.dat'), os.path.join(d, 'path.dat'))
        write(os.path.join(d, 'system.dat'), f'25.0\n0 {mode}\n10 10 1.0 1\n0\n0\n')
        cases[name] = d
    shutil.rmtree(first)

    src = os.path.join(NETWORKS, 'Anaheim', 'mervalton')
    if os.path.isdir(src):
        d = os.path.join(base, 'Anaheim_ue')
        shutil.copytree(src, d)
        set_kpaths(d, 3)
        iterations = 15 if full else 3
        set_line(os.path.join(d, 'system.dat'), 1, f'{iterations} 1')
        scen = os.path.join(d, 'scenario.dat')
        lines = open(scen).read().splitlines()
        lines[-1] = '    1    0 1.000  1 0.000 0.000 1.000 0.000 0.000'
        write(scen, '\n'.join(lines) + '\n')
        cases['Anaheim_ue'] = d

    if regional:
        d = unpack_regional(base)
        if d:
            cases['ChicagoRegional'] = d
    return cases


def run(binary, d, env_extra):
    env = dict(os.environ)
    env.update(env_extra)
    with open(os.path.join(d, 'console.out'), 'wb') as out:
        p = subprocess.run([binary], cwd=d, stdin=subprocess.DEVNULL, stdout=out,
                           stderr=subprocess.STDOUT, env=env)
    write(os.path.join(d, 'exit.status'), f'{p.returncode}\n')


def differing(a, b):
    names = sorted(set(os.listdir(a)) | set(os.listdir(b)))
    bad = []
    for n in names:
        pa, pb = os.path.join(a, n), os.path.join(b, n)
        if not (os.path.isfile(pa) and os.path.isfile(pb)):
            bad.append(f'{n} (only in one)')
        elif not filecmp.cmp(pa, pb, shallow=False):
            bad.append(n)
    return bad


def parse_env(items):
    env = {}
    for item in items or []:
        k, _, v = item.partition('=')
        env[k] = v
    return env


def main():
    a = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    a.add_argument('old')
    a.add_argument('new')
    a.add_argument('--cases', default='', help='comma-separated case names (default: all)')
    a.add_argument('--env-old', action='append')
    a.add_argument('--env-new', action='append')
    a.add_argument('--full', action='store_true', help='15 assignment iterations on Anaheim')
    a.add_argument('--regional', action='store_true',
                   help='ChicagoRegional too, unpacked from its archive')
    a.add_argument('--keep', default='', help='leave the run directories here')
    a.add_argument('--jobs', type=int, default=2)
    a.add_argument('--gen', default=os.path.join(ROOT, 'build/release/gen_network'))
    args = a.parse_args()

    base = args.keep or tempfile.mkdtemp(prefix='compare-runs-')
    os.makedirs(base, exist_ok=True)
    inputs = os.path.join(base, 'inputs')
    shutil.rmtree(inputs, ignore_errors=True)
    wanted = args.cases.split(',') if args.cases else []
    regional = args.regional or 'ChicagoRegional' in wanted
    cases = prepare_cases(inputs, args.gen, os.path.abspath(args.old), args.full, regional)
    if wanted:
        cases = {k: v for k, v in cases.items() if k in wanted}

    jobs = []
    for name, d in cases.items():
        for side in ('old', 'new'):
            target = os.path.join(base, side, name)
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(d, target)
            binary = os.path.abspath(args.old if side == 'old' else args.new)
            env = parse_env(args.env_old if side == 'old' else args.env_new)
            jobs.append((binary, target, env))
    with cf.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(lambda j: run(*j), jobs))

    failed = 0
    for name in cases:
        bad = differing(os.path.join(base, 'old', name), os.path.join(base, 'new', name))
        status = open(os.path.join(base, 'new', name, 'exit.status')).read().strip()
        files = len(os.listdir(os.path.join(base, 'new', name)))
        if bad:
            failed += 1
            print(f'{name:16s} DIFFERS ({len(bad)} of {files} files): {", ".join(bad[:8])}')
        else:
            print(f'{name:16s} identical ({files} files, exit {status})')
    if not args.keep:
        shutil.rmtree(base, ignore_errors=True)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
