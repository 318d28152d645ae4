#!/usr/bin/env python3
"""A bed of disks for grn2d, built as bench/identical's plane models at a chosen size and timed by
the DURV clock around each cycle command.

"box": nx x ny disks settle in a closed box of line walls under gravity (phase A: falling and
settling, phase B: the steps after it). "blocks": two blocks of nx x ny disks are driven into each
other, free or bonded (phase A: the collision, phase B: the steps after it). Prints one line per
phase: disks, steps, wall seconds, disk-steps per second and the contacts the program counts at
its end.

    bench/plane/bed.py --kind box --nx 100 --ny 100 --nA 2000 --nB 2000 [--grn2d build/apps/grn2d]
    bench/plane/bed.py --kind blocks --bonded --nx 100 --ny 50 --write bed.dat   (for callgrind)
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "identical"))
import compare  # noqa: E402


def command_file(kind, nx, ny, steps_a, steps_b, bonded):
    lines = [(compare.disk_box if kind == "box" else compare.disk_blocks)(nx, ny) + compare.DISK_PAIRS]
    if bonded:
        lines.append("property n_bond 0.5 s_bond 0.3")
    lines += ["set dt maximum 5e-6", "set dtcalc 100", "define bclk", "  bclk = clock", "end"]
    for steps in (steps_a, steps_b):
        lines += ["print bclk", "cycle {}".format(steps), "print bclk"]
    lines += ["print info", "quit"]
    return "\n".join(lines) + "\n"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--kind", choices=["box", "blocks"], default="box")
    p.add_argument("--nx", type=int, default=100)
    p.add_argument("--ny", type=int, default=100, help="rows of the box, or of each block")
    p.add_argument("--nA", type=int, default=2000, help="steps of phase A")
    p.add_argument("--nB", type=int, default=2000, help="steps of phase B")
    p.add_argument("--bonded", action="store_true", help="bond the disks that touch at the start")
    p.add_argument("--grn2d", default=os.path.join(HERE, "..", "..", "build", "apps", "grn2d"))
    p.add_argument("--write", help="write the command file here and stop (for callgrind)")
    args = p.parse_args()
    commands = command_file(args.kind, args.nx, args.ny, args.nA, args.nB, args.bonded)
    if args.write:
        with open(args.write, "w") as f:
            f.write(commands)
        return
    out = subprocess.run([args.grn2d], input=commands, capture_output=True, text=True).stdout
    clocks = [int(v) for v in re.findall(r"^bclk = (-?\d+)", out, re.M)]
    if len(clocks) != 4:
        sys.exit("grn2d did not print its clock:\n" + out[-2000:])
    contacts = re.search(r"Contacts \(actual\):\s*(\d+)", out).group(1)
    disks = args.nx * args.ny * (1 if args.kind == "box" else 2)
    print("{:<6} {:>7} {:>7} {:>9} {:>13} {:>9}".format("phase", "disks", "steps", "wall_s", "disk-steps/s",
                                                      "contacts"))
    for phase, steps, (a, b) in (("A", args.nA, clocks[0:2]), ("B", args.nB, clocks[2:4])):
        seconds = (b - a) / 100.0
        rate = disks * steps / seconds if seconds > 0 else float("inf")
        print("{:<6} {:>7} {:>7} {:>9.2f} {:>13.4g} {:>9}".format(phase, disks, steps, seconds, rate, contacts))


if __name__ == "__main__":
    main()
