#!/usr/bin/env python3
"""Brick-model benchmark for grn3d: one periodic packing replicated into a cell matrix and cycled
on 1, 2 and 4 MPI processes.

The brick: 8 x 8 x 8 balls of the settling benchmark's kind (radius, density, contact stiffness,
friction and viscous damping of bench/settle) on a jittered lattice that just overlaps, in a
periodic box, brought to rest by local damping. "build pbrick" captures it; "build multi" sets it
up in 10 x 10 x 1 ball cells (periodic along x and y), about 100,000 balls (the brick's masters
and their images), with the cells split
along x between the processes. Gravity is switched on and --steps steps are timed with the DURV
clock around "cycle". Prints ball-steps per second, the speed-up over one process and the
relative difference of the sum of every ball's coordinates from the one-process run.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "settle"))
import settle  # noqa: E402  (the shared ball and contact figures)

SIDE = 8
OVERLAP = 0.99  # lattice spacing over the ball diameter: every neighbour touches
CELLS = 10
SETTLE_STEPS = 2000
HERE = os.path.dirname(os.path.abspath(__file__))
RANK_SCRIPT = os.path.join(HERE, "..", "..", "tests", "e2e", "mpi-rank.sh")


def model_lines(processes, steps):
    spacing = 2 * settle.RADIUS * OVERLAP
    length = SIDE * spacing
    rng = random.Random(settle.SEED)
    lines = ["define bclk", "  bclk = clock", "end",
             "define csum", "  s_b = ball_head", "  s_sum = 0.0", "  s_n = 0",
             "  loop while s_b # null",
             "    s_sum = s_sum + b_x(s_b) + b_y(s_b) + b_z(s_b)", "    s_n = s_n + 1",
             "    s_b = b_next(s_b)", "  end_loop", "  csum = s_sum", "end",
             "set periodic on 0 {0!r} 0 {0!r} 0 {0!r}".format(length),
             "set damp viscous normal {}".format(settle.VISCOUS_NORMAL)]
    n = 0
    for k in range(SIDE):
        for j in range(SIDE):
            for i in range(SIDE):
                n += 1
                x, y, z = ((m + 0.5) * spacing + rng.uniform(-settle.JITTER, settle.JITTER) / 10
                           for m in (i, j, k))
                lines.append("ball id {} x {!r} y {!r} z {!r} radius {} density {}".format(
                    n, x, y, z, settle.RADIUS, settle.DENSITY))
    lines += ["property kn {} ks {} friction {}".format(settle.KN, settle.KS, settle.FRICTION),
              "cycle {}".format(SETTLE_STEPS),
              "build pbrick",
              "build set size {0} {0} 1".format(CELLS),
              "build set per {0} {0} 0".format(CELLS)]
    for i in range(CELLS):
        rank = i * processes // CELLS
        if rank != 0:
            lines += ["build set proc {} {} {} 0".format(rank, i, j) for j in range(CELLS)]
    lines += ["build multi 0 0 0", "set gravity 0 0 -9.81",
              "print bclk", "cycle {}".format(steps), "print bclk", "csum", "print s_sum", "print s_n"]
    return lines


def run(grn3d, processes, steps, work):
    folder = os.path.join(work, "np{}".format(processes))
    os.makedirs(folder)
    with open(os.path.join(folder, "model.dat"), "w") as f:
        f.write("\n".join(model_lines(processes, steps)) + "\n")
    # Every process on one thread: the speed-up is that of the processes alone.
    env = dict(os.environ, OMPI_ALLOW_RUN_AS_ROOT="1", OMPI_ALLOW_RUN_AS_ROOT_CONFIRM="1",
               OMP_NUM_THREADS="1")
    if processes == 1:
        with open(os.path.join(folder, "out.txt"), "w") as out:
            subprocess.run([grn3d, "model.dat", "quit"], cwd=folder, env=env, stdout=out,
                           stderr=subprocess.STDOUT, check=False)
        outputs = [os.path.join(folder, "out.txt")]
    else:
        with open(os.path.join(folder, "root.dat"), "w") as f:
            f.write("mpi root transmit on\ncall ../model.dat\nquit\n")
        with open(os.path.join(folder, "rank.dat"), "w") as f:
            f.write("mpi transmit on\n")
        subprocess.run(["mpirun", "--oversubscribe", "-np", str(processes), RANK_SCRIPT, grn3d],
                       cwd=folder, env=env, check=False)
        outputs = [os.path.join(folder, "r{}".format(r), "out.txt") for r in range(processes)]
    texts = [open(path).read() for path in outputs]
    clocks = [int(v) for v in re.findall(r"^bclk = (-?\d+)", texts[0], re.M)]
    sums = [float(v) for text in texts for v in re.findall(r"^s_sum = (\S+)", text, re.M)]
    balls = sum(int(v) for text in texts for v in re.findall(r"^s_n = (\d+)", text, re.M))
    if len(clocks) != 2 or len(sums) != processes:
        sys.exit("grn3d on {} process(es) did not print its figures; output in {}".format(
            processes, folder))
    return (clocks[1] - clocks[0]) / 100.0, sum(sums), balls


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--grn3d", default="build/apps/grn3d")
    parser.add_argument("--steps", type=int, default=1000)
    parser.add_argument("--processes", default="1,2,4")
    parser.add_argument("--keep", help="keep the work folder here")
    args = parser.parse_args()
    grn3d = os.path.abspath(args.grn3d)
    work = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="brick-")
    os.makedirs(work, exist_ok=True)
    try:
        results = {n: run(grn3d, n, args.steps, work) for n in map(int, args.processes.split(","))}
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("{:>9} {:>7} {:>7} {:>9} {:>13} {:>8} {:>12}".format(
        "processes", "balls", "steps", "wall_s", "ball-steps/s", "speed-up", "sum_rel_diff"))
    base_seconds, base_sum, _ = results.get(1, (None, None, None))
    for n, (seconds, total, balls) in sorted(results.items()):
        speed_up = "{:.2f}".format(base_seconds / seconds) if base_seconds and seconds else "-"
        diff = "{:.1e}".format(abs(total - base_sum) / abs(base_sum)) if base_sum else "-"
        rate = balls * args.steps / seconds if seconds else float("inf")
        print("{:>9} {:>7} {:>7} {:>9.2f} {:>13.3g} {:>8} {:>12}".format(
            n, balls, args.steps, seconds, rate, speed_up, diff))


if __name__ == "__main__":
    main()
