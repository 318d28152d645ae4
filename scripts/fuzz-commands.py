#!/usr/bin/env python3
"""Runs short random command files through grn3d and grn2d in batch and fails on what no input may do.

Each file is a few lines drawn from the programs' own keyword tables (walked as scripts/reference.py
walks them for docs/commands.md), with edge values (ids not above 0 and past 2147483647, numbers too
large for a double, words that are no number, empty values, missing words) and DURV lines over the
programs' intrinsics, with short cycles between them, after a small model or none. A file fails when
the program crashes, hangs, prints a NaN or an infinity, or loses its model: a line answered by an
error line must leave the counts of `print info` as they were. A failing file is cut down to the
fewest lines that fail the same way and printed with its seed, which gives the same file again.

    scripts/fuzz-commands.py --build build --seconds 60           # a random seed, printed
    scripts/fuzz-commands.py --build build --files 40 --seed 1     # the test's fixed budget
    scripts/fuzz-commands.py --build build --seed 7 --index 12     # one file again
"""

import argparse
import multiprocessing
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference  # noqa: E402

PROGRAMS = {"grn3d": "apps/grn3d", "grn2d": "apps/grn2d"}
TIMEOUT = 20
# Commands the fuzzer does not draw: they reach outside the program (shell, network, MPI, the
# terminal), or run for as long as their values say; the fuzzer writes its own short cycles.
NOT_DRAWN = {"system", "parallel", "mpi", "pause", "register", "deregister", "quit", "stop", "cycle", "step",
             "solve", "moo"}
# Intrinsics the fuzzer does not call: they wait for another process, a socket peer or a user.
NOT_CALLED = ("par_", "mpi_", "multi_", "sopen", "sclose", "sread", "swrite", "msgbox", "dlgbox", "inbox",
              "save_image")
# Lines whose error may follow a change: they run other lines or steps, or keep the work of their earlier
# words ("delete balls balls 1" deletes every ball, then finds no ball 1; "property radius 2 kn x" keeps
# the radius; "build pbrick 1" captures the brick), or the balls placed before their tries ran out.
PARTIAL = {"call", "macro", "new", "delete", "cycle", "property", "initialize", "change", "generate", "build"}

# A value is an ordinary one three times in four, an edge value otherwise. No word may stand for a
# keyword the values were held back from ("f" is "friction").
INTEGERS = ["1", "2", "3", "1", "5", "10"]
EDGE_INTEGERS = ["0", "-1", "2147483647", "-2147483648", "2147483648", "4294967297", "-0", "1.5", "1e3", "''"]
NUMBERS = ["1", "0.5", "2", "0.1", "1e6", "0.3", "-0.5", "10", "1e-3"]
EDGE_NUMBERS = ["0", "-1", "-0.0", "1e400", "-1e400", "1e-400", "1e30", "-1e30", "2147483647", ".", "+", "1e", "-",
                "1e+", ".5", "5.", "''"]
WORDS = ["a", "x", "on", "off", "id", "1"]
EDGE_WORDS = ["?", "''", "range", "a b"]
FILES = ["f", "f.sav", "g.sav"]
EDGE_FILES = ["nosuch", "d/f", "''"]
POOLS = {"integer": (INTEGERS, EDGE_INTEGERS), "number": (NUMBERS, EDGE_NUMBERS), "file name": (FILES, EDGE_FILES),
         "text": (WORDS, EDGE_WORDS)}
RANGES = [" range id 1 2", " range id -1 2147483647", " range x 0 1", " range id 0 0", " range group nosuch",
          " range x 1e400 2"]

# Values held back until the mend of their fault lands: (command word or None for every command, the
# keyword the value follows or None for any, value, what is pending). Remove a line once its mend is in.
PENDING = []
# Counts of work a command does one by one, as asked ("jset number 2147483647" draws that many planes): no
# hang, but longer than a file may take.
COUNTS = ("number",)
HUGE = {"2147483647", "2147483648", "4294967297", "1e3"}

# Commands whose refusal may still change the model until a mend on its way lands (as PENDING).
PENDING_REFUSALS = {}

MODELS = {
    "grn3d": ["ball id 1 x 0 y 0 z 0 rad 0.5 dens 1000", "ball id 2 x 0.95 y 0 z 0 rad 0.5 dens 1000",
              "ball id 3 x 0 y 1.2 z 0 rad 0.4 dens 1000", "wall id 1 normal 0 0 1 origin 0 0 -0.55 kn 1e6 ks 1e6",
              "property kn 1e6 ks 1e6 friction 0.5", "set gravity 0 0 -10"],
    "grn2d": ["set disk 1", "ball id 1 x 0 y 0 rad 0.5 dens 1000", "ball id 2 x 0.95 y 0 rad 0.5 dens 1000",
              "ball id 3 x 0 y 1.2 rad 0.4 dens 1000", "wall id 1 nodes -3 -0.55 3 -0.55 kn 1e6 ks 1e6",
              "property kn 1e6 ks 1e6 friction 0.5", "set gravity 0 -10"],
}
MODES = {"grn3d": ["config thermal", "config fluid", "config cppudm\nmodel load creeplink",
                   "set periodic on -2 2 -2 2 -2 2"],
         "grn2d": ["config thermal", "config fluid", "config cppudm\nmodel load creeplink", "set periodic on -2 2 -2 2"]}
# Pairs of modes that wait for a mend on their way (as PENDING).
PENDING_MODES = []

PROBE = "print info"
NOT_A_NUMBER = re.compile(r"(^|[^A-Za-z0-9_./])[-+]?(nan|inf)([^A-Za-z0-9_./]|$)", re.IGNORECASE)


def held_back(command, value, keyword=None):
    if value in HUGE and keyword in COUNTS:
        return True
    return any(value == v and c in (None, command) and k in (None, keyword) for c, k, v, _ in PENDING)


class Drawer:
    """Draws the lines of one file from a program's command tree and intrinsic registry."""

    def __init__(self, program, tree, registry, rng):
        self.program, self.tree, self.rng = program, tree, rng
        self.registry = [r for r in registry if r["dimension"] in (0, 3 if program == "grn3d" else 2) and
                         not r["name"].startswith(NOT_CALLED)]
        self.commands = [w for w in dict.fromkeys(tree[()][0]) if w not in NOT_DRAWN]

    def value(self, command, pool, keyword=None):
        choices = [v for v in pool if not held_back(command, v, keyword)]
        return self.rng.choice(choices)

    def values(self, command, readers, keyword=None):
        """What a keyword reads: mostly one value (or three, a vector) of its kind; sometimes none, or a
        word too many."""
        rng = self.rng
        words = []
        count = rng.choice([1, 1, 1, 1, 3, 3, 2, 0]) if readers else rng.choice([0] * 6 + [1])
        for _ in range(count):
            ordinary, edge = POOLS.get(rng.choice(readers) if readers else "text", POOLS["text"])
            words.append(self.value(command, edge if rng.random() < 0.25 else ordinary, keyword))
        return words

    def command(self):
        rng = self.rng
        word = rng.choice(self.commands)
        keywords, readers = self.tree.get((word,), ([], []))
        words = [word]
        for _ in range(rng.choice([1, 1, 2, 3])):
            if keywords and rng.random() < 0.8:
                keyword = rng.choice(keywords)
                words.append(keyword)
                below, below_readers = self.tree.get((word, keyword), ([], []))
                if below and rng.random() < 0.5:
                    words.append(rng.choice(below))
                words += self.values(word, below_readers, keyword)
            else:
                words += self.values(word, readers)
        line = " ".join(words)
        if rng.random() < 0.15:
            line += rng.choice([r for r in RANGES if not any(held_back(word, v) for v in r.split())])
        return line

    def durv(self):
        """A DURV function of one statement over an intrinsic, defined and run."""
        rng = self.rng
        intrinsic = rng.choice(self.registry)
        argument = rng.choice(["find_ball(1)", "find_ball(2)", "find_wall(1)", "ball_head", "contact_head",
                               "clump_head", "find_ball(-1)", "null", "1"])
        call = intrinsic["name"] + ("(" + ",".join([argument] * intrinsic["args"]) + ")" if intrinsic["args"] else "")
        if not intrinsic["readonly"] and rng.random() < 0.6:
            pool = EDGE_NUMBERS if rng.random() < 0.25 else NUMBERS
            statement = f"  {call} = {self.value(None, pool, intrinsic['name'])}"
        else:
            statement = f"  fz_v = {call}"
        return f"define fz\n{statement}\nend\nfz"

    def cycle(self):
        return f"cycle {self.rng.choice([0, 1, 1, 2, 5, 10, 20])}"

    def items(self):
        """The file as items (a line, or a few lines that belong together)."""
        rng = self.rng
        items = []
        modes = [m for m in MODES[self.program] if rng.random() < 0.2]
        if any(set(modes) >= pair for pair, _ in PENDING_MODES):
            modes = modes[:1]
        items += modes
        if rng.random() < 0.8:
            items += MODELS[self.program]
        elif self.program == "grn2d":
            items.append("set disk 1")
        for _ in range(rng.randint(3, 12)):
            items.append(self.durv() if rng.random() < 0.2 else self.command())
            if rng.random() < 0.4:
                items.append(self.cycle())
        items.append(self.cycle())
        items.append("print balls position")
        return items


def text_of(items):
    """The command file: a probe before the first item and after every item."""
    lines = [PROBE]
    for item in items:
        lines += [item, PROBE]
    return "\n".join(lines) + "\n"


def run(binary, text, folder):
    work = tempfile.mkdtemp(dir=folder)
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update({"CUPS_SERVER": "/dev/null/no-cups-server", "XDG_CONFIG_HOME": os.path.join(work, "config"),
                "HOME": work, "OMP_NUM_THREADS": env.get("OMP_NUM_THREADS", "2")})
    try:
        done = subprocess.run([binary], input=text.encode(), capture_output=True, cwd=work, env=env,
                              timeout=TIMEOUT)
        return done.returncode, done.stdout.decode("latin-1")
    except subprocess.TimeoutExpired as expired:
        return None, (expired.stdout or b"").decode("latin-1")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def answers(output, prompt):
    """Each echoed line with the lines it answered, in order."""
    found = []
    for line in output.splitlines():
        if line.startswith(prompt):
            found.append((line[len(prompt):], []))
        elif found:
            found[-1][1].append(line)
    return found


def counts(answer):
    return [line for line in answer if re.match(r"\s*(Actual balls|Contacts \(actual\)):", line)]


def verdict(program, code, output):
    """What is wrong with a run, or None."""
    if code is None:
        return "hang"
    if code not in (0, 1):
        return f"crash (exit {code})"
    prompt = reference.PROMPTS[program]
    for line in output.splitlines():
        if not line.startswith(prompt) and not line.startswith("DURV>") and NOT_A_NUMBER.search(line):
            return "NaN: " + line.strip()
    steps = answers(output, prompt)
    last = None
    for i, (line, answer) in enumerate(steps):
        if line != PROBE:
            continue
        if i >= 2 and last is not None and steps[i - 1][0] != PROBE:
            command, said = steps[i - 1]
            refused = any(l.startswith("*** ") for l in said)
            if refused and command.split()[:1] and command.split()[0] not in PARTIAL and \
                    command.split()[0] not in PENDING_REFUSALS and \
                    not command.startswith("fz") and counts(answer) != last:
                return "lost model: " + command
        last = counts(answer)
    return None


def kind(fault):
    return fault.split(":")[0].split(" (")[0] if fault else None


def minimise(binary, program, items, fault, folder):
    """The fewest items that still fail the same way (one item dropped at a time, until none can be, or
    for three minutes at most: a hang takes the timeout a trial)."""
    wanted = kind(fault)
    end = time.monotonic() + 180
    changed = True
    while changed and time.monotonic() < end:
        changed = False
        for i in range(len(items) - 1, -1, -1):
            if time.monotonic() >= end:
                break
            trial = items[:i] + items[i + 1:]
            code, output = run(binary, text_of(trial), folder)
            if kind(verdict(program, code, output)) == wanted:
                items, changed = trial, True
    return items


def one_file(job):
    """Draws and runs file `index` of `seed`; answers None or a report."""
    build, seed, index, trees, folder = job
    rng = random.Random(f"{seed}/{index}")
    program = rng.choice(sorted(PROGRAMS))
    registry, tree = trees[program]
    items = Drawer(program, tree, registry, rng).items()
    binary = os.path.join(build, PROGRAMS[program])
    code, output = run(binary, text_of(items), folder)
    fault = verdict(program, code, output)
    if fault is None:
        return None
    small = minimise(binary, program, items, fault, folder)
    return (f"--- {program}: {fault}\n--- seed {seed} index {index} (scripts/fuzz-commands.py --seed {seed} "
            f"--index {index}); cut down to:\n" + "\n".join(small) + "\n")


def walk_trees(build, folder):
    tool = os.path.join(build, "tests/e2e/grnreference")
    return {program: reference.walk(tool, program, folder) for program in PROGRAMS}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--seed", type=int, default=None, help="the seed (random when not given)")
    parser.add_argument("--seconds", type=float, default=None, help="run files until this many seconds pass")
    parser.add_argument("--files", type=int, default=None, help="run this many files")
    parser.add_argument("--index", type=int, default=None, help="run only this file of the seed")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="files run side by side")
    parser.add_argument("--show", action="store_true", help="print the file of --index and its output")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    print(f"fuzz-commands: seed {seed}", flush=True)
    with tempfile.TemporaryDirectory(prefix="fuzz-commands-") as folder:
        trees = walk_trees(args.build, folder)
        if args.index is not None:
            if args.show:
                rng = random.Random(f"{seed}/{args.index}")
                program = rng.choice(sorted(PROGRAMS))
                items = Drawer(program, trees[program][1], trees[program][0], rng).items()
                text = text_of(items)
                print(text)
                print(run(os.path.join(args.build, PROGRAMS[program]), text, folder)[1])
            indices = iter([args.index])
        elif args.files is not None:
            indices = iter(range(args.files))
        else:
            indices = iter(range(1 << 62))
        end = time.monotonic() + args.seconds if args.seconds else None
        ran = failed = 0
        with multiprocessing.Pool(max(1, args.jobs)) as pool:
            pending = []
            while True:
                while len(pending) < 2 * max(1, args.jobs) and (end is None or time.monotonic() < end):
                    index = next(indices, None)
                    if index is None:
                        break
                    pending.append(pool.apply_async(one_file, ((args.build, seed, index, trees, folder),)))
                if not pending:
                    break
                report = pending.pop(0).get()
                ran += 1
                if report is not None:
                    failed += 1
                    print(report, flush=True)
    held = sorted({reason for _, _, _, reason in PENDING} | {reason for _, reason in PENDING_MODES} |
                  set(PENDING_REFUSALS.values()))
    print("held back until mended: " + "; ".join(held))
    print(f"{ran - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
