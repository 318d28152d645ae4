#!/usr/bin/env python3
"""Fluid-step benchmark for grn3d: a through-flow on a grid of cells with fixed balls in it, solved
at every mechanical step, on 1, 2 and 4 threads (OMP_NUM_THREADS).

Each case runs four times: with and without the fluid, for --steps steps and for 0 (the set-up).
Per coupled step = (fluid run - its set-up) / steps; per solve = per coupled step - per step of the
balls alone. Every solve makes exactly --iterations + 1
correction passes (the criterion is never met), so the figures compare like with like.
"""

import argparse
import os
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM = os.path.join(HERE, "..", "..", "build", "apps", "grn3d")


def commands(cells, balls, steps, iterations, fluid):
    lines = ["config fluid", "set def_dt 1e-5"]
    side = 1.0
    per_axis = round(balls ** (1 / 3) + 0.5)
    spacing = side / per_axis
    n = 0
    for k in range(per_axis):
        for j in range(per_axis):
            for i in range(per_axis):
                if n == balls:
                    break
                n += 1
                lines.append("ball id %d x %.6f y %.6f z %.6f radius %.6f density 2000"
                             % (n, (i + 0.5) * spacing, (j + 0.5) * spacing, (k + 0.5) * spacing,
                                0.3 * spacing))
    lines.append("fix x y z xspin yspin zspin")
    if fluid:
        lines += ["fluid model 0 1 0 1 0 1 size %d %d %d property density 1000 viscosity 1e-3"
                  % (cells, cells, cells),
                  "fluid set tdel 1e-9 crit 1e-300 iteration %d" % iterations,
                  "fluid boundary velocity 0.1 0 0 xl pressure 0 xu slipwall yl slipwall yu "
                  "slipwall zl slipwall zu"]
    lines.append("cycle %d" % steps)
    return "\n".join(lines) + "\n"


def timed(text, threads):
    with tempfile.TemporaryDirectory() as directory:
        environment = dict(os.environ, OMP_NUM_THREADS=str(threads))
        start = time.perf_counter()
        subprocess.run([PROGRAM], input=text.encode(), stdout=subprocess.DEVNULL, cwd=directory,
                       env=environment, check=True)
        return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--steps", type=int, default=10)
    parser.add_argument("--iterations", type=int, default=10)
    parser.add_argument("--threads", default="1,2,4")
    arguments = parser.parse_args()
    print("| cells | balls | threads | per solve | per coupled step |")
    print("|---|---|---|---|---|")
    for cells, balls in ((20, 10000), (64, 1000)):
        for threads in (int(t) for t in arguments.threads.split(",")):
            steps, iterations = arguments.steps, arguments.iterations
            coupled = timed(commands(cells, balls, steps, iterations, True), threads)
            setup = timed(commands(cells, balls, 0, iterations, True), threads)
            alone = timed(commands(cells, balls, steps, iterations, False), threads)
            alone_setup = timed(commands(cells, balls, 0, iterations, False), threads)
            step = (coupled - setup) / steps
            print("| %d^3 | %d | %d | %.1f ms | %.1f ms |"
                  % (cells, balls, threads, 1000 * (step - (alone - alone_setup) / steps), 1000 * step))


if __name__ == "__main__":
    main()
