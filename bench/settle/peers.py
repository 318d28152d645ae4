#!/usr/bin/env python3
"""Runs the settling benchmark in grn3d and in the peer codes on the same model, side by side.

Prints settle.py's lines for every program, then the ratios ours/peer of ball-steps per second
per phase (above 1: grn3d is faster) and of peak memory per ball (below 1: grn3d needs less).
Peers: LIGGGHTS (`liggghts`, Debian package liggghts) and LAMMPS (`lmp`, Debian package lammps);
a missing peer is installed from Debian's packages by scripts/install-peers (never under CI, where
it is skipped with a message). Every program runs on one core.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

import settle

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = [("liggghts", "liggghts", "in.settle_liggghts"), ("lammps", "lmp", "in.settle_lammps")]


def thermo_runs(out):
    """Per run: the thermo rows (step, atoms, ke, contacts/atom, mean z, cpu) and the loop time."""
    runs, rows = [], None
    for line in out.splitlines():
        if line.split()[:1] == ["Step"]:
            rows = []
        elif line.startswith("Loop time of") and rows is not None:
            runs.append((rows, float(line.split()[3])))
            rows = None
        elif rows is not None:
            fields = line.split()
            try:
                rows.append([float(f) for f in fields])
            except ValueError:
                continue
    return runs


def run_peer(args, work, program, input_name):
    balls = args.nx * args.ny * args.nz
    argv = [program, "-log", "none", "-in", os.path.join(HERE, input_name)]
    for name in ("nx", "ny", "nz", "nA", "nB"):
        argv += ["-var", name, str(getattr(args, name))]
    stdin = os.path.join(work, "empty.txt")
    open(stdin, "w").close()
    out, peak = settle.run_timed(argv, stdin, os.path.join(work, program + ".log"))
    runs = thermo_runs(out)
    if len(runs) != 2:
        sys.exit("{}: expected two runs in its output; output in {}".format(program, work))
    (rows_a, seconds_a), (rows_b, seconds_b) = runs
    energies = [r[2] for r in rows_a]
    return {
        "A": (seconds_a, rows_a[-1][3]),
        "B": (seconds_b, rows_b[-1][3]),
        "peak": peak,
        "physics": (max(energies), energies[-1], rows_a[-1][3], 2.0 * rows_a[-1][4]),
    }


def ratio_lines(name, balls, ours, peer):
    lines = []
    for phase in ("A", "B"):
        if ours[phase][0] <= 0.0:
            lines.append("ours/{} phase {}: too short to time".format(name, phase))
            continue
        lines.append("ours/{} phase {}: ball-steps/s ratio {:.3f}".format(
            name, phase, peer[phase][0] / ours[phase][0]))
    if ours["peak"] and peer["peak"]:
        lines.append("ours/{} peak memory per ball ratio {:.3f}".format(
            name, ours["peak"] / peer["peak"]))
    height_gap = abs(ours["physics"][3] / peer["physics"][3] - 1.0)
    lines.append("ours/{} bed height differs by {:.1f} % (limit 5 %)".format(name,
                                                                           100.0 * height_gap))
    return lines


def install_missing_peers(chosen):
    missing = [name for name, program, _ in PEERS if name in chosen and not shutil.which(program)]
    if not missing or os.environ.get("CI"):
        return
    script = os.path.join(HERE, "..", "..", "scripts", "install-peers")
    if subprocess.run(["bash", script]).returncode != 0:
        print("installing {} failed".format(", ".join(missing)))


def main():
    parser = settle.arguments(__doc__.splitlines()[0])
    parser.add_argument("--parallel", action="store_true",
                        help="run the programs at the same time, one process each")
    parser.add_argument("--programs", default="grn3d,liggghts,lammps",
                        help="comma-separated subset of grn3d, liggghts, lammps")
    args = parser.parse_args()
    work, temporary = settle.work_folder(args)
    os.environ["OMP_NUM_THREADS"] = "1"
    chosen = args.programs.split(",")
    install_missing_peers(chosen)
    peers = []
    for name, program, input_name in PEERS:
        if name not in chosen:
            continue
        if shutil.which(program):
            peers.append((name, program, input_name))
        else:
            print("{}: `{}` not found, skipped (Debian package {})".format(name, program, name))
    jobs = {"grn3d": lambda: settle.run_ours(args, work)} if "grn3d" in chosen else {}
    for name, program, input_name in peers:
        jobs[name] = (lambda p=program, i=input_name: run_peer(args, work, p, i))
    try:
        workers = len(jobs) if args.parallel else 1
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            futures = {name: pool.submit(job) for name, job in jobs.items()}
            results = {name: f.result() for name, f in futures.items()}
    finally:
        if temporary:
            shutil.rmtree(work, ignore_errors=True)
    balls = args.nx * args.ny * args.nz
    print("cores: {}".format(os.cpu_count()))
    print(settle.HEADER)
    for name, result in results.items():
        for line in settle.report(name, balls, args, result)[:2]:
            print(line)
    for name, result in results.items():
        print(settle.report(name, balls, args, result)[2])
    for name, _, _ in peers if "grn3d" in results else []:
        for line in ratio_lines(name, balls, results["grn3d"], results[name]):
            print(line)


if __name__ == "__main__":
    main()
