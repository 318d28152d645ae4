#!/usr/bin/env python3
"""Runs the settling benchmark in grn3d and in the peer codes on the same model, side by side.

Prints settle.py's lines for every program, then the ratios ours/peer of ball-steps per second
per phase (above 1: grn3d is faster) and of peak memory per ball (below 1: grn3d needs less).
Peers: LIGGGHTS (`liggghts`, Debian package liggghts) and LAMMPS (`lmp`, Debian package lammps);
a missing peer is installed from Debian's packages by scripts/install-peers (never under CI, where
it is skipped with a message). Every program runs on one core, unless --threads gives core counts:
then, for each count n, one after the other, grn3d runs on n threads (OMP_NUM_THREADS=n), LIGGGHTS
and LAMMPS on n MPI processes (mpirun -np n) and LAMMPS also on n OpenMP threads (its OPENMP
package: -sf omp -pk omp n) when its build has that package; the script prints ball-steps per
second per program and core count, the ratios ours/peer at each count and grn3d's parallel
efficiency (speed-up over one thread divided by the threads). With mpirun the peak memory is that of
the largest process, so the memory ratios are printed for single-core runs only.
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


def run_peer(args, work, program, input_name, launcher=(), options=(), log_name=None):
    argv = list(launcher) + [program] + list(options)
    argv += ["-log", "none", "-in", os.path.join(HERE, input_name)]
    for name in ("nx", "ny", "nz", "nA", "nB"):
        argv += ["-var", name, str(getattr(args, name))]
    stdin = os.path.join(work, "empty.txt")
    open(stdin, "w").close()
    out, peak = settle.run_timed(argv, stdin, os.path.join(work, (log_name or program) + ".log"))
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


def mpi_launcher(n):
    launcher = ["mpirun", "-np", str(n)]
    if os.geteuid() == 0:
        launcher.append("--allow-run-as-root")
    return launcher


def has_openmp_package(program):
    """Whether the LAMMPS build has the OpenMP variant of the benchmark's pair style."""
    try:
        out = subprocess.run([program, "-h"], stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, timeout=60).stdout
    except (OSError, subprocess.SubprocessError):
        return False
    return "gran/hooke/history/omp" in out


def rate(balls, steps, seconds):
    return balls * steps / seconds if seconds > 0 else float("inf")


def core_count_runs(args, work, peers, counts):
    """Every program at every core count, one run after another; {(name, n): result}."""
    results = {}
    lammps_omp = any(name == "lammps" for name, _, _ in peers) and has_openmp_package("lmp")
    if any(name == "lammps" for name, _, _ in peers) and not lammps_omp:
        print("lammps-omp: the packaged LAMMPS has no OPENMP package, skipped")
    for n in counts:
        os.environ["OMP_NUM_THREADS"] = str(n)
        if "grn3d" in args.programs.split(","):
            results[("grn3d", n)] = settle.run_ours(args, work)
        os.environ["OMP_NUM_THREADS"] = "1"
        for name, program, input_name in peers:
            launcher = mpi_launcher(n) if n > 1 else []
            results[(name, n)] = run_peer(args, work, program, input_name, launcher)
            if name == "lammps" and lammps_omp:
                os.environ["OMP_NUM_THREADS"] = str(n)
                results[("lammps-omp", n)] = run_peer(args, work, program, input_name, (),
                                                      ["-sf", "omp", "-pk", "omp", str(n)],
                                                      "lmp-omp")
                os.environ["OMP_NUM_THREADS"] = "1"
    return results


def core_count_report(args, results, counts):
    balls = args.nx * args.ny * args.nz
    steps = {"A": args.nA, "B": args.nB}
    names = []
    for name, _ in results:
        if name not in names:
            names.append(name)
    print("cores: {}".format(os.cpu_count()))
    print("ball-steps per second by program and core count (threads for grn3d and lammps-omp, "
          "MPI processes for liggghts and lammps)")
    print("{:<11} {:>5} {:>7} {:>13} {:>13} {:>14}".format("program", "cores", "balls",
                                                            "A steps/s", "B steps/s", "contacts/ball"))
    for name in names:
        for n in counts:
            r = results.get((name, n))
            if r is None:
                continue
            print("{:<11} {:>5} {:>7} {:>13.4g} {:>13.4g} {:>14.2f}".format(
                name, n, balls, rate(balls, steps["A"], r["A"][0]),
                rate(balls, steps["B"], r["B"][0]), r["B"][1]))
    for name in names:
        if name == "grn3d":
            continue
        for n in counts:
            ours, peer = results.get(("grn3d", n)), results.get((name, n))
            if ours is None or peer is None:
                continue
            print("cores {}: ours/{} ball-steps/s ratio phase A {:.3f}, phase B {:.3f}".format(
                n, name, peer["A"][0] / ours["A"][0], peer["B"][0] / ours["B"][0]))
    one = results.get(("grn3d", 1))
    for n in counts:
        r = results.get(("grn3d", n))
        if one is None or r is None or n == 1:
            continue
        print("grn3d parallel efficiency on {} threads: phase A {:.0f} %, phase B {:.0f} %".format(
            n, 100.0 * one["A"][0] / r["A"][0] / n, 100.0 * one["B"][0] / r["B"][0] / n))
    if one is not None:
        for name in names:
            peer = results.get((name, 1))
            if name != "grn3d" and peer is not None and one["peak"] and peer["peak"]:
                print("ours/{} peak memory per ball ratio (1 core) {:.3f}".format(
                    name, one["peak"] / peer["peak"]))


def main():
    parser = settle.arguments(__doc__.splitlines()[0])
    parser.add_argument("--parallel", action="store_true",
                        help="run the programs at the same time, one process each")
    parser.add_argument("--programs", default="grn3d,liggghts,lammps",
                        help="comma-separated subset of grn3d, liggghts, lammps")
    parser.add_argument("--threads", help="comma-separated core counts, e.g. 1,2,4,8: every "
                        "program at each count, one run after another")
    args = parser.parse_args()
    counts = [int(n) for n in args.threads.split(",")] if args.threads else None
    if counts is not None and any(n < 1 for n in counts):
        parser.error("--threads: core counts are positive integers")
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
    if counts is not None:
        try:
            results = core_count_runs(args, work, peers, counts)
        finally:
            if temporary:
                shutil.rmtree(work, ignore_errors=True)
        core_count_report(args, results, counts)
        return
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
