#!/usr/bin/env python3
"""Runs two grn3d (and grn2d) programs on the same models and compares what they print and save, byte for byte.

Each model (a falling run, a restored bed, bonded, jointed, periodic, clumped, Hertz and thermal
models, a bed falling against the flow of a fluid; in the plane, disks settling in a box of line
walls, run straight, through a save and restore and in a fluid, and two bonded blocks of disks
colliding)
is run by the reference program on one thread and by the program under test on every thread count
asked for; the transcripts must be equal once the lines that hold the time of day are masked, and
every save file equal after its 64-byte header (which holds the time it was written). Used to check
that a change to the cycle changes no bit of the results.

    bench/identical/compare.py --old /tmp/grn3d.before --new build/apps/grn3d --threads 1,3,8

The plane's models run the grn2d beside each program (--old2d and --new2d name others).
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

SAVE_HEADER_BYTES = 64
# Lines that hold the clock or the date.
CLOCK_LINE = re.compile(r"\d\d:\d\d:\d\d|starting time|ending time")

LISTINGS = """print balls position
print balls velocity
print balls force
print balls information
print contacts
print contacts force
print contacts position
print zcontacts
print info
"""


def lattice(nx, ny, nz, spacing, low, extra=""):
    """Balls of radius 1 mm on a lattice, each moved off its place by a fixed pattern."""
    lines = []
    n = 0
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                n += 1
                shift = 1e-5 * ((i * 7 + j * 3 + k * 5) % 11 - 5)
                lines.append("ball id %d x %.6f y %.6f z %.6f radius 0.001 density 2500%s" % (
                    n, low + (i + 0.5) * spacing + shift, low + (j + 0.5) * spacing - shift,
                    low + (k + 0.5) * spacing + 0.5 * shift, extra))
    return "\n".join(lines) + "\n"


def box(side, height):
    """Four sides, a floor and a lid."""
    pair = "kn 4000 ks 1142.8 friction 0.5"
    return "".join("wall id %d normal %s origin %s %s\n" % (n, normal, origin, pair) for n, (normal, origin) in
                   enumerate([("1 0 0", "0 0 0"), ("-1 0 0", "%.6f 0 0" % side), ("0 1 0", "0 0 0"),
                              ("0 -1 0", "0 %.6f 0" % side), ("0 0 1", "0 0 0"),
                              ("0 0 -1", "0 0 %.6f" % height)], 1))


FALLING = ("set gravity 0 0 -9.81\nset damp viscous normal 0.2155\n" + box(12 * 0.0024, 0.035) +
           lattice(12, 12, 8, 0.0024, 0.0) +
           "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
           "set dt maximum 5e-6\nset dtcalc 100\ntrace energy on\n")

MODELS = {
    "falling": FALLING + "cycle 3000\n" + LISTINGS + "print energy\nsave run.sav\n",
    "restored": FALLING + "cycle 4000\nsave bed.sav\nrestore bed.sav\ncycle 1000\n" + LISTINGS +
                "print energy\nsave run.sav\n",
    "bonded": (lattice(8, 8, 6, 0.00199, 0.0001) +
               "property kn 4000 ks 1142.8 friction 0.5 damping 0.1\n"
               "property n_bond 0.5 s_bond 0.3\n"
               "property pb_radius 0.0005 pb_kn 1e9 pb_ks 1e9 pb_nstrength 1e6 pb_sstrength 1e6 range z 0 0.006\n"
               "property bending 0.5 range z 0.006 0.02\n"
               "property xvelocity 0.2 zvelocity -0.05 range z 0.008 0.02\n"
               "property xvelocity -0.2 yvelocity 0.05 range z 0 0.008\n"
               "set dt maximum 5e-6\ncycle 2000\n" + LISTINGS + "print pbond\nprint pbond force\n"
               "save run.sav\n"),
    "jointed": (lattice(8, 8, 8, 0.002, 0.0) +
                "property kn 4000 ks 1142.8 friction 0.5 damping 0.1\n"
                "property n_bond 0.5 s_bond 0.3\n"
                "jset id 7 origin 0 0 0.008 dip 30 dd 45\n"
                "property n_bond 0.05 s_bond 0.03 range jset 7\n"
                "property zvelocity 0.3 range z 0.012 0.02\n"
                "set gravity 0 0 -9.81\nset dt maximum 5e-6\ncycle 2000\n" + LISTINGS +
                "save run.sav\n"),
    "loaded": (FALLING + "fix x range z 0 0.006\nfix y zspin range x 0 0.012\n"
               "fix z xspin yspin range y 0.012 0.03\n"
               "property xforce 1e-4 zforce -2e-4 range z 0.004 0.012\nproperty xmoment 1e-9 range x 0.01 0.02\n"
               "property zvelocity -0.2 range z 0.01 0.02\ncycle 2000\n" + LISTINGS + "print energy\nsave run.sav\n"),
    "periodic": ("set periodic on 0 0.02 0 0.02 0 0.02\n" + lattice(10, 10, 8, 0.00199, 0.0001) +
                 "property kn 4000 ks 1142.8 friction 0.5 damping 0.1\n"
                 "property xvelocity 0.2 zvelocity -0.05 range z 0.008 0.02\n"
                 "property xvelocity -0.2 yvelocity 0.05 range z 0 0.008\n"
                 "set dt maximum 5e-6\ncycle 3000\n" + LISTINGS + "save run.sav\n"),
    "clumped": ("set gravity 0 0 -9.81\n" + box(10 * 0.0024, 0.03) + lattice(10, 10, 6, 0.0024, 0.0) +
                "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
                "clump range id 1 2 3\nclump range id 101 102\nclump full on range id 301 302 311\n"
                "set dt maximum 5e-6\ncycle 3000\nprint clump\n" + LISTINGS + "save run.sav\n"),
    "hertz": ("set gravity 0 0 -9.81\nset damp viscous normal 0.2155 shear 0.1\n" + box(8 * 0.00205, 0.02) +
              lattice(8, 8, 6, 0.00205, 0.0, " hertz") +
              "property shear 1e7 poiss 0.3 friction 0.5 damping 0.05\n"
              "property xvelocity 0.2 zvelocity -0.3 range z 0.006 0.02\n"
              "set dt maximum 5e-6\ncycle 3000\n" + LISTINGS + "save run.sav\n"),
    "thermal": (lattice(8, 8, 6, 0.00199, 0.0) +
                "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
                "property n_bond 0.5 s_bond 0.3 range z 0 0.006\n"
                "property xvelocity 0.1 zvelocity -0.05 range z 0.008 0.02\n"
                "config thermal\nthermal property sheat 800 resistance 0.5 exp 1e-3\n"
                # Pipes of the contacts made while cycling take the default resistance.
                "measure id 1 x 0.008 y 0.008 z 0.006 radius 0.005\n"
                "set thermal make conductivity 1 measure 1\n"
                "thermal initialize temperature 100 range z 0 0.003\n"
                "set dt maximum 5e-6\ncycle 2000\n" + LISTINGS +
                "thermal print reservoir temperature\nthermal print pipe power\nsave run.sav\n"),
    "fluid": ("config fluid\nset gravity 0 0 -9.81\n"
              "fluid model 0 0.048 0 0.048 0 0.048 size 24 24 24 property density 1000 viscosity 1e-3\n"
              "fluid boundary velocity 0 0 0.05 zl pressure 0 zu slipwall xl slipwall xu slipwall yl slipwall yu\n"
              "fluid set interval 10\n" + lattice(12, 12, 7, 0.0024, 0.004) +
              "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
              "set dt maximum 5e-6\ncycle 1000\n" + LISTINGS + "save run.sav\n"),
}


def disk_lattice(nx, ny, spacing, low=0.0, pattern=0):
    """Disks of radius 1 mm +- 0.06 mm on a lattice, each moved off its place by a fixed pattern."""
    lines = []
    for j in range(ny):
        for i in range(nx):
            shift = 1e-5 * ((i * 7 + j * 3 + pattern) % 11 - 5)
            radius = 0.001 + 2e-5 * ((i * 3 + j * 5) % 7 - 3)
            lines.append("x %.6f y %.6f radius %.6f density 2500" % (
                (i + 0.5) * spacing + shift, low + (j + 0.5) * spacing - shift, radius))
    return lines


def disk_box(nx, ny):
    """A closed box of line walls and nx x ny disks on a 2.4 mm lattice falling in it, with gravity
    and viscous contact damping: a bed that settles."""
    spacing = 0.0024
    side, height = nx * spacing, ny * spacing + 0.004
    disks = ["ball id %d %s" % (n, disk) for n, disk in enumerate(disk_lattice(nx, ny, spacing), 1)]
    return ("set gravity 0 -9.81\nset damp viscous normal 0.2155\n"
            "wall id 1 nodes 0 0 %.6f 0 %.6f %.6f 0 %.6f close kn 4000 ks 1142.8 friction 0.5\n" % (
                side, side, height, height) + "\n".join(disks) + "\n")


def disk_blocks(nx, ny):
    """Two blocks of nx x ny disks on a 1.99 mm lattice driven into each other at 0.5 m/s, without
    walls or gravity: contacts are made, loaded, slid and broken, and, bonded, break their bonds."""
    spacing = 0.00199
    lines = []
    for block, speed in enumerate([0.5, -0.5]):
        first = block * nx * ny + 1
        lattice = disk_lattice(nx, ny, spacing, block * ny * spacing, block * 5)
        lines += ["ball id %d %s" % (first + n, disk) for n, disk in enumerate(lattice)]
        lines.append("property yvelocity %g xvelocity %g range id %d %d" % (
            speed, 0.1 * speed, first, first + nx * ny - 1))
    return "\n".join(lines) + "\n"


# The plane's listings add its energy accounts.
PLANE_LISTINGS = LISTINGS.replace("print info\n", "print energy\nprint info\n")

DISK_PAIRS = "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
STEPPING = "set dt maximum 5e-6\nset dtcalc 100\ntrace energy on\n"
SETTLING = disk_box(50, 40) + DISK_PAIRS + STEPPING

PLANE_MODELS = {
    "disks": SETTLING + "cycle 4000\n" + PLANE_LISTINGS + "save run.sav\n",
    "disks-restored": SETTLING + "cycle 3000\nsave bed.sav\nrestore bed.sav\ncycle 1000\n" + PLANE_LISTINGS +
                      "print walls\nsave run.sav\n",
    "disks-fluid": ("config fluid\nfluid model 0 0.12 0 0.1 size 48 40 property density 1000 viscosity 1e-3\n"
                    "fluid boundary velocity 0 0.05 yl pressure 0 yu slipwall xl slipwall xu\n"
                    "fluid set interval 10\n" + SETTLING + "cycle 2000\n" + PLANE_LISTINGS + "save run.sav\n"),
    "disks-bonded": disk_blocks(40, 25) + DISK_PAIRS + "property n_bond 0.5 s_bond 0.3\n" + STEPPING +
                    "cycle 3000\n" + PLANE_LISTINGS + "save run.sav\n",
}


def run(program, commands, threads, folder):
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, OMP_NUM_THREADS=str(threads))
    env.pop("DISPLAY", None)
    done = subprocess.run([program], input=commands + "quit\n", capture_output=True, text=True, env=env,
                          cwd=folder)
    text = "\n".join("<clock>" if CLOCK_LINE.search(line) else line for line in done.stdout.splitlines())
    # A program that fails on its way out (a crash in the destructors at exit) fails the comparison.
    text += "\n<exit code %d>" % done.returncode
    saves = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".sav"):
            with open(os.path.join(folder, name), "rb") as f:
                saves[name] = f.read()[SAVE_HEADER_BYTES:]
    return text, saves


def first_difference(a, b):
    for n, (x, y) in enumerate(zip(a.splitlines(), b.splitlines())):
        if x != y:
            return "line %d:\n  - %s\n  + %s" % (n + 1, x, y)
    return "lengths differ"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--old", required=True, help="the reference program")
    p.add_argument("--new", required=True, help="the program under test")
    p.add_argument("--threads", default="1,3,8", help="thread counts of the program under test")
    p.add_argument("--old2d", help="the reference grn2d (default: the grn2d beside --old)")
    p.add_argument("--new2d", help="the grn2d under test (default: the grn2d beside --new)")
    p.add_argument("--models", default=",".join(list(MODELS) + list(PLANE_MODELS)), help="models to run")
    p.add_argument("--keep", help="folder for the runs (kept)")
    args = p.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="identical-")
    beside = lambda program: os.path.join(os.path.dirname(os.path.abspath(program)), "grn2d")
    programs = {"space": (args.old, args.new),
                "plane": (args.old2d or beside(args.old), args.new2d or beside(args.new))}
    failures = 0
    for model in args.models.split(","):
        old, new = programs["plane" if model in PLANE_MODELS else "space"]
        commands = PLANE_MODELS.get(model) or MODELS[model]
        reference, saves = run(os.path.abspath(old), commands, 1, os.path.join(work, model, "old"))
        errors = [line for line in reference.splitlines() if line.startswith("***")]
        status = "reference has errors: %s" % errors[0] if errors else ""
        for threads in args.threads.split(","):
            text, new_saves = run(os.path.abspath(new), commands, threads,
                                  os.path.join(work, model, "new%s" % threads))
            if text != reference:
                failures += 1
                print("%-14s %s threads: transcripts differ at %s" % (model, threads,
                                                                     first_difference(reference, text)))
            elif new_saves != saves:
                failures += 1
                print("%-14s %s threads: save files differ" % (model, threads))
            else:
                print("%-14s %s threads: identical (%d lines, %d save files) %s" % (
                    model, threads, len(text.splitlines()), len(saves), status))
    print("%d passed, %d failed" % (len(args.models.split(",")) * len(args.threads.split(",")) - failures,
                                     failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
