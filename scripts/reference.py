#!/usr/bin/env python3
"""Writes the user guide's reference pages from the programs' own tables.

docs/commands.md: every command of grn3d and grn2d with its keywords in the order the program
matches them, walked through the programs' help lists ("?" after a keyword lists what the table
there accepts, or the kind of value read), joined with the descriptions of docs/reference/commands.txt.
docs/intrinsics.md: every DURV intrinsic of both programs as their registries hold them, joined with
docs/reference/intrinsics.txt.

    scripts/reference.py --tool build/tests/e2e/grnreference          # writes the pages (make docs)
    scripts/reference.py --tool build/tests/e2e/grnreference --check  # the reference test

--check writes nothing: it fails when a keyword or intrinsic a program registers is not described, a
described one is not registered, a page differs from what the tables give, or an example of the
descriptions is refused (writes a "*** " line) by the program it is written for.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMS = ("grn3d", "grn2d")
PROMPTS = {"grn3d": "Grn3D>", "grn2d": "Grn2D>"}
# The modes whose commands answer only once they are configured.
PREAMBLE = ["config cppudm", "config thermal", "config fluid"]
# Lines a walk must not run even as a help request: they end the program or start a connection.
NOT_PROBED = {("quit",), ("stop",), ("new",), ("parallel", "start"), ("parallel", "end"), ("plot", "quit")}
# A command's keywords and what each reads: "cycle ?", then "set gravity ?".
DEPTH = 2
ON_OFF = ["true", "false", "on", "off"]
READERS = {"Integer": "integer", "Number": "number", "String": "text", "Filename": "file name"}


def run_tool(tool, program, lines, folder, preamble=PREAMBLE):
    text = "".join(line + "\n" for line in preamble + lines) + "stop\n"
    result = subprocess.run([os.path.abspath(tool), program], input=text, capture_output=True, text=True, cwd=folder,
                            timeout=600, env=dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config")))
    return result.stdout


def registry(output):
    rows = []
    for line in output.splitlines():
        if line == "end of registry":
            break
        fields = line.split("\t")
        if fields[0] == "intrinsic":
            rows.append({"name": fields[1], "id": int(fields[2]), "args": int(fields[3]),
                         "readonly": fields[4] == "1", "kinds": fields[5], "category": fields[6],
                         "dimension": int(fields[7])})
    return rows


def answers(output, prompt):
    """The lines after each echoed command line, by the line."""
    found = {}
    current = None
    for line in output.splitlines():
        if line.startswith(prompt):
            current = line[len(prompt):]
            found[current] = []
        elif current is not None:
            found[current].append(line)
    return found


def help_of(lines):
    """The keywords and the value readers a help request listed."""
    keywords, readers, listing = [], [], False
    for line in lines:
        if line == "Checked against keywords...":
            listing = True
        elif listing:
            keywords += line.split()
        elif line.startswith("Checking for "):
            reader = READERS.get(line[len("Checking for "):])
            if reader and reader not in readers:
                readers.append(reader)
    return keywords, readers


def walk(tool, program, folder):
    """The registry and the command tree: {path: (keywords, readers)}, paths as word tuples."""
    prompt = PROMPTS[program]
    output = run_tool(tool, program, ["?"], folder)
    tree = {(): help_of(answers(output, prompt).get("?", []))}
    level = [()]
    for depth in range(DEPTH):
        probes = []
        for path in level:
            keywords, _ = tree[path]
            parent = tree.get(path[:-1], ([], []))[0] if path else None
            if path and (not keywords or keywords == parent):
                continue
            for word in dict.fromkeys(keywords):
                child = path + (word,)
                if child not in NOT_PROBED and child not in tree:
                    probes.append(child)
        if not probes:
            break
        found = answers(run_tool(tool, program, [" ".join(p) + " ?" for p in probes], folder), prompt)
        for path in probes:
            tree[path] = help_of(found.get(" ".join(path) + " ?", []))
        level = probes
    return registry(output), tree


# The descriptions.

def read_descriptions(path):
    """Sections of commands.txt: '= words' heads a command or sub-command, then its text, 'example:'
    lines (with 'grn2d:' before the line for grn2d) and '- keyword | value | unit | default | meaning'."""
    sections, order, current = {}, [], None
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("= "):
            current = tuple(line[2:].split())
            sections[current] = {"text": [], "examples": [], "keywords": {}, "line": number, "same": None}
            order.append(current)
        elif current is None:
            sys.exit(f"{path}:{number}: text before the first section")
        elif line.startswith("same: "):
            sections[current]["same"] = tuple(line[len("same: "):].split())
        elif line.startswith("example: "):
            body = line[len("example: "):]
            program = "grn3d"
            if body.startswith("grn2d: "):
                program, body = "grn2d", body[len("grn2d: "):]
            sections[current]["examples"].append((program, body, number))
        elif line.startswith("- "):
            fields = [f.strip() for f in line[2:].split("|")]
            if len(fields) != 5:
                sys.exit(f"{path}:{number}: a keyword takes five fields")
            sections[current]["keywords"][fields[0]] = fields[1:] + [number]
        else:
            sections[current]["text"].append(line.strip())
    for section in sections.values():
        if section["same"]:
            section["keywords"] = sections[section["same"]]["keywords"]
    return sections, order


def read_intrinsic_descriptions(path):
    """name | arguments | returns | assigning, one line an intrinsic."""
    described = {}
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        fields = [f.strip() for f in line.split("|")]
        if len(fields) != 4:
            sys.exit(f"{path}:{number}: an intrinsic takes four fields")
        described[fields[0]] = fields[1:] + [number]
    return described


# The pages.

def cell(text):
    return text.replace("|", "\\|") if text else ""


def programs_of(path, word, trees):
    inside = [p for p in PROGRAMS if word in trees[p].get(path, ([], []))[0]]
    return "both" if len(inside) == 2 else inside[0] if inside else ""


def reads(trees, path, word):
    """What the programs read after the keyword, as their help lists say."""
    found = []
    for program in PROGRAMS:
        tree = trees[program]
        if path + (word,) not in tree:
            continue
        keywords, readers = tree[path + (word,)]
        if "integer" in readers or "number" in readers:
            readers = [r for r in readers if r != "text"]
        parent = tree[path][0]
        # The help of the tables offered after this one follows this one's: the parent's again.
        if keywords[-len(parent):] == parent:
            keywords = keywords[:-len(parent)]
        if keywords[:len(ON_OFF)] == ON_OFF:
            readers, keywords = ["on/off"], []
        elif keywords[:1] == ["black"]:
            readers, keywords = readers + ["a colour"], []
        if keywords:
            readers = readers + ["one of: " + ", ".join(f"`{k}`" for k in dict.fromkeys(keywords))]
        for reader in readers:
            if reader not in found:
                found.append(reader)
    return "; ".join(found) if found else "-"


def commands_page(trees, sections, order):
    out = [open(os.path.join(ROOT, "docs/reference/commands-head.md"), encoding="utf-8").read().rstrip("\n"), ""]
    out.append("## The command words in the order they are matched")
    out.append("")
    for program in PROGRAMS:
        words = trees[program][()][0]
        out.append(f"{program}: " + ", ".join(f"`{w}`" for w in dict.fromkeys(words)) + ".")
        out.append("")
    for path in order:
        section = sections[path]
        where = [p for p in PROGRAMS if path in trees[p]]
        out.append(f"## {' '.join(path)}" + (f" ({where[0]} only)" if len(where) == 1 else ""))
        out.append("")
        out.extend(section["text"])
        out.append("")
        words = []
        for program in PROGRAMS:
            for word in trees[program].get(path, ([], []))[0]:
                if word not in words:
                    words.append(word)
        if not words and path in trees["grn3d"]:
            readers = [r for r in trees["grn3d"][path][1] if r != "text" or len(trees["grn3d"][path][1]) == 1]
            out.append("Reads: " + (", ".join(readers) if readers else "-") + ".")
            out.append("")
        if words:
            out.append("| keyword | reads | value | unit | default | in |")
            out.append("|---|---|---|---|---|---|")
            for word in words:
                value, unit, default, meaning, _ = section["keywords"].get(word, ["", "", "", "", 0])
                text = f"{value}: {meaning}" if value and meaning else value or meaning
                out.append(f"| `{word}` | {reads(trees, path, word)} | {cell(text)} | {cell(unit)} | "
                           f"{cell(default)} | {programs_of(path, word, trees)} |")
            out.append("")
        for program, example, _ in section["examples"]:
            out.append(f"Example ({program}): `{example}`")
            out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def anchor(path):
    return re.sub(r"[^a-z0-9_ -]", "", " ".join(path).lower()).replace(" ", "-")


GROUPS = [("DURV Library Functions", "the DURV library", ""),
          ("DURV Graphics Functions", "graphics functions (in a function of kind plot_item)", ""),
          ("DURV Table Functions", "tables", ""),
          ("GRN General DURV Intrinsic", "the model", ""),
          ("GRN Ball DURV Intrinsic", "balls", "ball"),
          ("GRN Contact DURV Intrinsic", "contacts", "contact"),
          ("GRN Bond DURV Intrinsic", "parallel bonds", "contact"),
          ("GRN Measure DURV Intrinsic", "measurement spheres (circles)", "measure"),
          ("GRN Clump DURV Intrinsic", "clumps", "clump"),
          ("GRN Wall DURV Intrinsic", "walls", "wall"),
          ("GRN Wallseg DURV Intrinsic", "line walls' segments", "segment"),
          ("GRN Wallface DURV Intrinsic", "walls' faces", "face"),
          ("GRN Fcell DURV Intrinsic", "fluid cells", "fluid cell"),
          ("GRN Cell DURV Intrinsic", "the cell space", "cell entry")]


POINTER_NAMES = {"ball": "b", "contact": "c", "measure": "m", "clump": "cl", "wall": "w", "segment": "s",
                 "face": "f", "fluid cell": "fc", "cell entry": "e"}


def default_arguments(name, count, kind):
    """The arguments' names where the descriptions give none: the object, then a component or values."""
    names = [POINTER_NAMES[kind]] if kind else []
    while len(names) < count:
        last = len(names) == count - 1
        names.append("i" if last and re.search(r"_v|^grav$", name) else "xyzuvw"[len(names) % 6])
    return names


def intrinsics_page(registries, described):
    out = [open(os.path.join(ROOT, "docs/reference/intrinsics-head.md"), encoding="utf-8").read().rstrip("\n"), ""]
    rows = {}
    for program in PROGRAMS:
        for row in registries[program]:
            if row["dimension"] in (0, 3 if program == "grn3d" else 2):
                rows.setdefault(row["category"], {}).setdefault(row["name"], dict(row, programs=[]))
                rows[row["category"]][row["name"]]["programs"].append(program)
    known = [g[0] for g in GROUPS]
    for category in known + sorted(c for c in rows if c not in known):
        if category not in rows:
            continue
        title, kind = next(((t, k) for c, t, k in GROUPS if c == category), (category, ""))
        out.append(f"## {title[0].upper() + title[1:]}")
        out.append("")
        out.append(f"Category \"{category}\"" + (f"; the first argument is a pointer to a {kind}." if kind else "."))
        out.append("")
        out.append("| name | arguments | returns | assign | in |")
        out.append("|---|---|---|---|---|")
        for name, row in rows[category].items():
            arguments, returns, assigning, _ = described.get(name, ["", "", "", 0])
            count = row["args"]
            if not arguments and count:
                arguments = ", ".join(default_arguments(name, count, kind))
            shown = f"`{name}`" if count == 0 else f"`{name}({arguments})`"
            assign = "no" if row["readonly"] else (assigning or "yes")
            where = "both" if len(row["programs"]) == 2 else row["programs"][0]
            out.append(f"| {shown} | {count} | {cell(returns)} | {cell(assign)} | {where} |")
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


# The checks.

def drift(trees, sections, registries, described):
    faults = []
    for program in PROGRAMS:
        tree = trees[program]
        for word in dict.fromkeys(tree[()][0]):
            if (word,) not in sections:
                faults.append(f"{program}: the command `{word}` has no section")
                continue
            for keyword in dict.fromkeys(tree.get((word,), ([], []))[0]):
                if keyword not in sections[(word,)]["keywords"]:
                    faults.append(f"{program}: `{word} {keyword}` is not described")
    for path, section in sections.items():
        listed = any(path in trees[p] or len(path) == 1 and path[0] in trees[p][()][0] for p in PROGRAMS)
        if not listed and section["text"][:1] != ["(not in the help list)"]:
            faults.append(f"commands.txt:{section['line']}: `{' '.join(path)}` is not a command of either program")
        if not section["examples"]:
            faults.append(f"commands.txt:{section['line']}: `{' '.join(path)}` has no example")
        for word, fields in section["keywords"].items():
            if not any(word in trees[p].get(path, ([], []))[0] for p in PROGRAMS):
                faults.append(f"commands.txt:{fields[4]}: `{' '.join(path)} {word}` is not registered")
    names = set()
    for program in PROGRAMS:
        for row in registries[program]:
            if row["dimension"] in (0, 3 if program == "grn3d" else 2):
                names.add(row["name"])
                if row["name"] not in described:
                    faults.append(f"{program}: the intrinsic `{row['name']}` is not described")
    for name, fields in described.items():
        if name not in names:
            faults.append(f"intrinsics.txt:{fields[3]}: `{name}` is not an intrinsic of either program")
    return faults


def refused_examples(tool, sections, folder):
    faults = []
    for program in PROGRAMS:
        examples = [(e, path) for path in sections for p, e, _ in sections[path]["examples"] if p == program]
        # One model for all, in the page's order: an example may use what one before it made.
        lines = [example for example, _ in examples]
        found = answers(run_tool(tool, program, lines, folder, preamble=[]), PROMPTS[program])
        for example, path in examples:
            errors = [l for l in found.get(example, []) if l.startswith("*** ")]
            if example not in found:
                faults.append(f"{program}: the example of `{' '.join(path)}` did not run: {example}")
            elif errors:
                faults.append(f"{program}: the example of `{' '.join(path)}` is refused: {example}: {errors[0]}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True, help="the grnreference program")
    parser.add_argument("--check", action="store_true", help="check the pages and run the examples")
    args = parser.parse_args()
    sections, order = read_descriptions(os.path.join(ROOT, "docs/reference/commands.txt"))
    described = read_intrinsic_descriptions(os.path.join(ROOT, "docs/reference/intrinsics.txt"))
    with tempfile.TemporaryDirectory(prefix="reference-") as folder:
        registries, trees = {}, {}
        for program in PROGRAMS:
            registries[program], trees[program] = walk(args.tool, program, folder)
        pages = {"docs/commands.md": commands_page(trees, sections, order),
                 "docs/intrinsics.md": intrinsics_page(registries, described)}
        if not args.check:
            for name, text in pages.items():
                with open(os.path.join(ROOT, name), "w", encoding="utf-8") as page:
                    page.write(text)
            for fault in drift(trees, sections, registries, described):
                print("warning:", fault)
            return 0
        faults = drift(trees, sections, registries, described)
        for name, text in pages.items():
            path = os.path.join(ROOT, name)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                faults.append(f"{name} differs from what the programs' tables give: run `make docs`")
        faults += refused_examples(args.tool, sections, folder)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults" if faults else "the reference pages match both programs")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
