#!/usr/bin/env python3
"""Settling benchmark for grn3d: spheres on a jittered lattice fall into a closed box and settle.

With --plane, grn2d's form: nx x ny disks placed by "generate" in a box of four line walls fall and
settle in the plane.

Writes the command file for nx x ny x nz balls, runs grn3d on it and prints one line per phase
(A: falling and settling, B: the settled bed) and one line of physics figures taken after phase A.
Phase times come from the DURV clock read just before and after each cycle command, so the
listings that feed the physics figures are not timed. The kinetic energy is sampled every
--sample steps of phase A from the ball velocity listing, as the peers' thermo output does.
"""

import argparse
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

SPACING = 0.0024
RADIUS = 0.001
DENSITY = 2500.0
JITTER = 0.0001
SEED = 15485863
KN, KS, FRICTION = 4000.0, 1142.8, 0.5
VISCOUS_NORMAL = 0.2155
TIMESTEP = 5e-6
BALL_MASS = DENSITY * 4.0 / 3.0 * math.pi * RADIUS**3

HEADER = "{:<9} {:>5} {:>7} {:>7} {:>9} {:>13} {:>14} {:>10} {:>12}".format(
    "program", "phase", "balls", "steps", "wall_s", "ball-steps/s", "contacts/ball", "peak_MB",
    "peak_kB/ball")


def phase_line(program, phase, balls, steps, seconds, coordination, peak_kb):
    rate = balls * steps / seconds if seconds > 0 else float("inf")
    peak = "-" if peak_kb is None else "{:.1f}".format(peak_kb / 1024.0)
    per_ball = "-" if peak_kb is None else "{:.2f}".format(peak_kb / balls)
    coord = "-" if coordination is None else "{:.2f}".format(coordination)
    return "{:<9} {:>5} {:>7} {:>7} {:>9.2f} {:>13.4g} {:>14} {:>10} {:>12}".format(
        program, phase, balls, steps, seconds, rate, coord, peak, per_ball)


def physics_line(program, ke_peak, ke_end, coordination, height):
    drop = ke_peak / ke_end if ke_end > 0 else float("inf")
    at_rest = "yes" if drop > 1e4 else "NO"
    return ("{:<9} after A: ke peak {:.3e} J, ke end {:.3e} J, drop {:.3g} (at rest: {}), "
            "contacts/ball {:.2f}, bed height {:.2f} mm".format(program, ke_peak, ke_end, drop,
                                                               at_rest, coordination,
                                                               height * 1000.0))


def box(nx, ny, nz):
    return nx * SPACING, ny * SPACING, nz * SPACING + 0.004


# The plane's disks are placed by "generate" over the box's lower part, at this share of its area.
PLANE_FILL = 0.35


def plane_box(nx, ny):
    """Width, height of the generation region, and height of the plane's box."""
    width = nx * SPACING
    region = nx * ny * math.pi * RADIUS**2 / (PLANE_FILL * width)
    return width, region, region + 0.004


def lattice(nx, ny, nz):
    """Ball centres in the order the peers create them (x fastest, then y, then z)."""
    rng = random.Random(SEED)
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                yield tuple((n + 0.5) * SPACING + rng.uniform(-JITTER, JITTER) for n in (i, j, k))


def command_file(nx, ny, nz, steps_a, steps_b, sample):
    lx, ly, lz = box(nx, ny, nz)
    lines = ["; settling benchmark: {} x {} x {} balls".format(nx, ny, nz),
             "define bclk", "  bclk = clock", "end",
             "set gravity 0 0 -9.81"]
    # The cell space sized for the balls, as the manual asks of a user who knows their count.
    lines.append("set max_balls {}".format(nx * ny * nz))
    # Contact damping as the peers have it, and no local damping of the balls.
    lines.append("set damp viscous normal {}".format(VISCOUS_NORMAL))
    pair = "kn {} ks {} friction {}".format(KN, KS, FRICTION)
    planes = [((1, 0, 0), (0, 0, 0)), ((-1, 0, 0), (lx, 0, 0)),
              ((0, 1, 0), (0, 0, 0)), ((0, -1, 0), (0, ly, 0)),
              ((0, 0, 1), (0, 0, 0)), ((0, 0, -1), (0, 0, lz))]
    for n, (normal, origin) in enumerate(planes, 1):
        lines.append("wall id {} normal {} {} {} origin {!r} {!r} {!r} {}".format(
            n, *normal, *origin, pair))
    for n, (x, y, z) in enumerate(lattice(nx, ny, nz), 1):
        lines.append("ball id {} x {!r} y {!r} z {!r} radius {} density {}".format(
            n, x, y, z, RADIUS, DENSITY))
    lines.append("property {} damping 0".format(pair))
    # The peers never compute a critical step: check it every 1,000 steps, as a user with a fixed
    # step would set it.
    lines += ["set dt maximum {}".format(TIMESTEP), "set dtcalc 1000"]
    lines += phases(steps_a, steps_b, sample)
    return "\n".join(lines) + "\n"


def plane_walls(width, height, pair):
    """Four line walls, one a side, walked so that the disks touch them from inside. Not one closed
    wall: a disk meets a closed wall through one contact, which cannot hold it in a corner."""
    corners = [(0, 0), (width, 0), (width, height), (0, height)]
    return ["wall id {} nodes {!r} {!r} {!r} {!r} {}".format(n, *corners[n - 1], *corners[n % 4], pair)
            for n in range(1, 5)]


def plane_command_file(nx, ny, steps_a, steps_b, sample):
    width, region, height = plane_box(nx, ny)
    disks = nx * ny
    pair = "kn {} ks {} friction {}".format(KN, KS, FRICTION)
    lines = ["; settling benchmark: {} x {} disks".format(nx, ny),
             "define bclk", "  bclk = clock", "end",
             "set gravity 0 -9.81", "set max_balls {}".format(disks), "set random 1",
             "set damp viscous normal {}".format(VISCOUS_NORMAL)]
    lines += plane_walls(width, height, pair)
    lines.append("generate id 1 {} radius {} {} x 0 {!r} y 0 {!r} density {} tries {}".format(
        disks, RADIUS, RADIUS, width, region, DENSITY, 100 * disks))
    lines.append("property {} damping 0".format(pair))
    lines += ["set dt maximum {}".format(TIMESTEP), "set dtcalc 1000"]
    lines += phases(steps_a, steps_b, sample)
    return "\n".join(lines) + "\n"


def phases(steps_a, steps_b, sample):
    """Phase A in chunks of the sample with the velocities between them, the listings, phase B."""
    lines = []
    done = 0
    while done < steps_a:
        chunk = min(sample, steps_a - done)
        lines += ["print bclk", "cycle {}".format(chunk), "print bclk", "print balls velocity"]
        done += chunk
    lines += ["print contacts force", "print balls position",
              "print bclk", "cycle {}".format(steps_b), "print bclk", "print contacts force",
              "quit"]
    return lines


def listing_rows(text, title):
    """The rows of every listing with the given title line, one list per listing (repeated
    column headers skipped)."""
    listings = []
    lines = text.splitlines()
    for n, line in enumerate(lines):
        if line.strip() != title:
            continue
        rows = []
        for row in lines[n + 3:]:
            if row.startswith(("Grn3D>", "Grn2D>")) or not row.strip():
                break
            fields = re.findall(r"[-+]?\d[\w.+-]*", row)
            if len(fields) >= 3 and fields[0].isdigit():
                rows.append(fields)
        listings.append(rows)
    return listings


def coordination(rows, balls):
    """Contacts per ball as the peers count them: ball-ball contacts under load, both ends."""
    touching = sum(1 for r in rows if not r[1].endswith("W") and float(r[2]) > 0.0)
    return 2.0 * touching / balls


def kinetic_energy(rows, axes):
    """Of the translation; a disk's row has its spin where a ball's has z."""
    return sum(0.5 * BALL_MASS * sum(float(v)**2 for v in r[1:1 + axes]) for r in rows)


def peak_kb(time_report):
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", time_report)
    return int(m.group(1)) if m else None


def run_timed(argv, stdin_path, log_path):
    """Runs argv with /usr/bin/time -v when it exists; returns (output, peak kB or None)."""
    timer = "/usr/bin/time"
    report = log_path + ".time"
    if os.access(timer, os.X_OK):
        argv = [timer, "-v", "-o", report] + argv
    with open(stdin_path) as stdin, open(log_path, "w") as log:
        rc = subprocess.run(argv, stdin=stdin, stdout=log, stderr=subprocess.STDOUT,
                            cwd=os.path.dirname(log_path)).returncode
    with open(log_path, errors="replace") as log:
        out = log.read()
    if rc != 0:
        sys.exit("{} failed with code {}; output in {}".format(argv[-1], rc, log_path))
    peak = None
    if os.path.exists(report):
        with open(report) as f:
            peak = peak_kb(f.read())
    return out, peak


def balls_of(args):
    return args.nx * args.ny * (1 if args.plane else args.nz)


def run_ours(args, work):
    balls = balls_of(args)
    axes = 2 if args.plane else 3
    program, prompt = ("grn2d", "Grn2D>") if args.plane else ("grn3d", "Grn3D>")
    cmd = os.path.join(work, "settle.dat")
    with open(cmd, "w") as f:
        if args.plane:
            f.write(plane_command_file(args.nx, args.ny, args.nA, args.nB, args.sample))
        else:
            f.write(command_file(args.nx, args.ny, args.nz, args.nA, args.nB, args.sample))
    out, peak = run_timed([args.grn2d if args.plane else args.grn3d], cmd,
                          os.path.join(work, program + ".log"))
    clocks = [int(v) for v in re.findall(r"^" + prompt + r"print bclk\s*\nbclk = (-?\d+)", out, re.M)]
    if len(clocks) % 2 or len(clocks) < 2:
        sys.exit("{} did not print its clock; output in {}".format(program, work))
    spans = [(b - a) / 100.0 for a, b in zip(clocks[0::2], clocks[1::2])]
    velocities = listing_rows(out, "Ball Velocities ...")
    forces = listing_rows(out, "Contact Forces ...")
    positions = listing_rows(out, "Ball Positions ...")[-1]
    energies = [kinetic_energy(rows, axes) for rows in velocities]
    coord_a, coord_b = (coordination(rows, balls) for rows in forces[-2:])
    height = 2.0 * sum(float(r[axes]) for r in positions) / balls
    return {
        "A": (sum(spans[:-1]), coord_a),
        "B": (spans[-1], coord_b),
        "peak": peak,
        "physics": (max(energies), energies[-1], coord_a, height),
    }


def report(name, balls, args, result):
    lines = [phase_line(name, "A", balls, args.nA, result["A"][0], result["A"][1], result["peak"]),
             phase_line(name, "B", balls, args.nB, result["B"][0], result["B"][1], result["peak"]),
             physics_line(name, *result["physics"])]
    return lines


def arguments(description):
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--nx", type=int, default=25)
    p.add_argument("--ny", type=int, default=25)
    p.add_argument("--nz", type=int, default=16)
    p.add_argument("--nA", type=int, default=60000, help="steps of phase A (falling, settling)")
    p.add_argument("--nB", type=int, default=10000, help="steps of phase B (settled bed)")
    p.add_argument("--sample", type=int, default=2000, help="steps between energy samples")
    p.add_argument("--grn3d", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                   "..", "..", "build", "apps", "grn3d"))
    p.add_argument("--plane", action="store_true", help="grn2d: nx x ny disks (nz unused)")
    p.add_argument("--grn2d", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                   "..", "..", "build", "apps", "grn2d"))
    p.add_argument("--keep", help="folder for the command file and the logs (kept)")
    return p


def work_folder(args):
    # The programs run inside the work folder: the paths given must not depend on where that is.
    args.grn3d = os.path.abspath(args.grn3d)
    args.grn2d = os.path.abspath(args.grn2d)
    if args.keep:
        args.keep = os.path.abspath(args.keep)
        os.makedirs(args.keep, exist_ok=True)
        return args.keep, False
    return tempfile.mkdtemp(prefix="settle-"), True


def main():
    args = arguments(__doc__.splitlines()[0]).parse_args()
    work, temporary = work_folder(args)
    try:
        result = run_ours(args, work)
    finally:
        if temporary:
            shutil.rmtree(work, ignore_errors=True)
    print(HEADER)
    for line in report("grn2d" if args.plane else "grn3d", balls_of(args), args, result):
        print(line)


if __name__ == "__main__":
    main()
