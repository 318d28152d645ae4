#!/usr/bin/env python3
"""Writes the user guide's reference pages from the programs' own tables.

docs/commands.md: every command of grn3d and grn2d, and the range elements, with its keywords in the
order the programs match them, walked through the programs' help lists ("?" after a keyword lists
what the table there accepts, or the kind of value read), joined with the descriptions of
docs/reference/commands.txt.
docs/intrinsics.md: every DURV intrinsic of both programs as their registries hold them, joined with
docs/reference/intrinsics.txt.

    scripts/reference.py --tool build/tests/e2e/grnreference          # writes the pages (make docs)
    scripts/reference.py --tool build/tests/e2e/grnreference --check  # the reference test

--check writes nothing: it fails when a keyword or intrinsic a program registers is not described, a
described one is not registered, a description does not read as one (empty, a name of the code, a
"see below" in a table's cell), an example runs another command than its own (or a range element's
example not its element), a page differs from what the tables give, or an example of the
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
# Commands matched by their processors before the keyword tables, so that `?` at the prompt does not list
# them, walked all the same.
UNLISTED = [("range",)]
# A help request that prints and so clears the help lists: a command that collects help words without
# printing them (`movie avi_close ?`) leaves them to this line, not to the next probe.
FLUSH = "cycle help"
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
        probes = list(UNLISTED) if depth == 0 else []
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
        lines = [line for p in probes for line in (" ".join(p) + " ?", FLUSH)]
        found = answers(run_tool(tool, program, lines, folder), prompt)
        for path in probes:
            tree[path] = help_of(found.get(" ".join(path) + " ?", []))
        level = probes
    return registry(output), tree


# The descriptions.

def example_of(body, number, run=True):
    """An example line, run in grn3d, or in grn2d after 'grn2d: '."""
    program = "grn3d"
    if body.startswith("grn2d: "):
        program, body = "grn2d", body[len("grn2d: "):]
    return {"program": program, "lines": [body], "run": run, "line": number}


def read_descriptions(path):
    """Sections of commands.txt: '= words' heads a command, then its text, its examples and its
    keywords. 'example: line' is run by the reference test, 'example not run: line' only read (it ends
    the program or needs another process); 'grn2d: ' before the line runs it in grn2d, and '+ line'
    continues the example before. '- keyword | value | unit | default | meaning' describes a keyword,
    with '| example' after it where each keyword has its own (the range elements)."""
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
            sections[current]["examples"].append(example_of(line[len("example: "):], number))
        elif line.startswith("example not run: "):
            sections[current]["examples"].append(example_of(line[len("example not run: "):], number, run=False))
        elif line.startswith("+ "):
            if not sections[current]["examples"]:
                sys.exit(f"{path}:{number}: a continued example without an example")
            sections[current]["examples"][-1]["lines"].append(line[2:])
        elif line.startswith("- "):
            fields = [f.strip() for f in line[2:].split("|")]
            if len(fields) not in (5, 6):
                sys.exit(f"{path}:{number}: a keyword takes five fields, and an example")
            sections[current]["keywords"][fields[0]] = {
                "value": fields[1], "unit": fields[2], "default": fields[3], "meaning": fields[4], "line": number,
                "example": example_of(fields[5], number) if len(fields) == 6 else None}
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


def own_words(keywords, parent, word):
    """The keyword's own words of its help list. A command that reads on after the keyword's table
    (a range's next element, `print memory ?`), or whose later tables are offered the rest of the line
    (`print plot ?`), lists after the keyword's words those of the parent's tables, all of them or those
    after the keyword, each word once: in the parent's order, or else in the order the command reads
    its tables (grn2d's `wall nodes ?`)."""
    tails = [parent, parent[parent.index(word) + 1:] if word in parent else []]
    in_order = lambda rest, tail, own: rest == [w for w in dict.fromkeys(tail) if w not in own]
    as_set = lambda rest, tail, own: set(rest) == set(tail) - set(own)
    for same in (in_order, as_set):
        for own in range(len(keywords)):
            if any(tail and same(keywords[own:], tail, keywords[:own]) for tail in tails):
                return keywords[:own]
    return keywords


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
        keywords = own_words(keywords, tree[path][0], word)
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


def example_lines(example):
    """An example as the page shows it: one line in the text, several as a block of their own."""
    where = example["program"] + ("" if example["run"] else ", not run by the tests")
    if len(example["lines"]) == 1:
        return [f"Example ({where}): `{example['lines'][0]}`", ""]
    return [f"Example ({where}):", ""] + ["    " + line for line in example["lines"]] + [""]


def keyword_table(trees, path, section, words):
    examples = any(fields["example"] for fields in section["keywords"].values())
    head = ["keyword", "reads", "value", "unit", "default"] + (["example"] if examples else []) + ["in"]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for word in words:
        fields = section["keywords"].get(word, {"value": "", "unit": "", "default": "", "meaning": "",
                                                "example": None})
        value, meaning = fields["value"], fields["meaning"]
        text = f"{value}: {meaning}" if value not in ("", "-") and meaning else meaning or value
        row = [f"`{word}`", reads(trees, path, word), cell(text), cell(fields["unit"]), cell(fields["default"])]
        where = programs_of(path, word, trees)
        if examples:
            example = fields["example"]
            # An example is grn3d's unless it says otherwise or only grn2d has the keyword.
            shown = example and f"`{example['lines'][0]}`"
            if example and example["program"] == "grn2d" and where == "both":
                shown += " (grn2d)"
            row.append(shown or "")
        out.append("| " + " | ".join(row + [where]) + " |")
    return out + [""]


def merged_words(trees, path):
    """The keywords of both programs in one order: grn3d's, each word only grn2d has placed after the
    word it follows in grn2d, so that the table keeps grn2d's order too where the words they share
    come in the same order."""
    words = list(dict.fromkeys(trees["grn3d"].get(path, ([], []))[0]))
    before = None
    for word in dict.fromkeys(trees["grn2d"].get(path, ([], []))[0]):
        if word not in words:
            words.insert(words.index(before) + 1 if before else 0, word)
        before = word
    return words


def grn2d_order(trees, path, words):
    """grn2d's order of a table whose words it matches in another order than the table shows."""
    own = list(dict.fromkeys(trees["grn2d"].get(path, ([], []))[0]))
    if [w for w in words if w in own] == own:
        return []
    return ["grn2d matches them in this order: " + ", ".join(f"`{w}`" for w in own) + ".", ""]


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
        words = merged_words(trees, path)
        if not words and path in trees["grn3d"]:
            readers = [r for r in trees["grn3d"][path][1] if r != "text" or len(trees["grn3d"][path][1]) == 1]
            out.append("Reads: " + (", ".join(readers) if readers else "-") + ".")
            out.append("")
        if words:
            out.extend(keyword_table(trees, path, section, words))
            out.extend(grn2d_order(trees, path, words))
        for example in section["examples"]:
            out.extend(example_lines(example))
    return "\n".join(out).rstrip("\n") + "\n"


# Each group: its category, its title, the name of the first argument of its rows that give none, and
# what the group's rows have in common.
GROUPS = [
    ("DURV Library Functions", "the DURV library", "", ""),
    ("DURV Graphics Functions", "graphics functions", "",
     "They draw only while a view draws a DURV function of kind `plot_item` (`plot add durv f`, "
     "[pictures.md](pictures.md)) and do nothing elsewhere; each gives integer 0. A point is an array of 2 "
     "(x, y) or 3 (x, y, z) numbers, a list of points a 2 × n or 3 × n array."),
    ("DURV Table Functions", "tables", "",
     "The first argument names the table: an integer its number, a string its name. Reading a table "
     "that does not exist is refused (\"Table .. not found\"); assigning to one makes it."),
    ("GRN General DURV Intrinsic", "the model", "", ""),
    ("GRN Ball DURV Intrinsic", "balls", "b", "The first argument is a ball (pointer kind 100)."),
    ("GRN Contact DURV Intrinsic", "contacts", "c", "The first argument is a contact (pointer kind 102)."),
    ("GRN Bond DURV Intrinsic", "parallel bonds", "c",
     "The first argument is a contact with a parallel bond (pointer kind 102); a contact without one is "
     "refused (\"Bad argument 1 to function ..\")."),
    ("GRN Measure DURV Intrinsic", "measurement spheres (circles)", "m",
     "The first argument is a measurement sphere, in grn2d a circle (pointer kind 104)."),
    ("GRN Clump DURV Intrinsic", "clumps", "cl", "The first argument is a clump (pointer kind 103)."),
    ("GRN Wall DURV Intrinsic", "walls", "w", "The first argument is a wall (pointer kind 101)."),
    ("GRN Wallseg DURV Intrinsic", "line walls' segments", "s",
     "The first argument is a segment of a line wall, from `w_wlist`, `ws_next` or `ws_prev`."),
    ("GRN Wallface DURV Intrinsic", "faceted walls' faces", "f",
     "The first argument is a face, from `w_flist` or `wf_next`: a faceted wall that holds a face "
     "number."),
    ("GRN Fcell DURV Intrinsic", "fluid cells", "",
     "The arguments i, j (and k in grn3d) number a cell of the fluid grid (`fluid model`, "
     "[fluid.md](fluid.md)) from 1 along each axis; 0 and the count + 1 are the ghost cells around the "
     "grid. Without a fluid grid they are refused (\"fluid object does not exist\")."),
    ("GRN Cell DURV Intrinsic", "the cell space", "",
     "The cell space holds the balls and walls each cell touches; `cell_list` takes the cell's numbers, "
     "two in grn2d."),
]


def default_arguments(name, count, first):
    """The arguments' names where the descriptions give none: the object, then a component or values."""
    names = [first] if first else []
    while len(names) < count:
        last = len(names) == count - 1
        names.append("i" if last and re.search(r"_v|^grav$", name) else "xyzuvw"[len(names) % 6])
    return names


def intrinsic_rows(registries):
    """The rows of each category: an intrinsic of both programs is one row, unless its argument counts
    differ (a fluid cell is i, j, k in grn3d, i, j in grn2d)."""
    rows = {}
    for program in PROGRAMS:
        for row in registries[program]:
            if row["dimension"] in (0, 3 if program == "grn3d" else 2):
                key = (row["name"], row["args"])
                rows.setdefault(row["category"], {}).setdefault(key, dict(row, programs=[]))
                rows[row["category"]][key]["programs"].append(program)
    return rows


def intrinsics_page(registries, described):
    out = [open(os.path.join(ROOT, "docs/reference/intrinsics-head.md"), encoding="utf-8").read().rstrip("\n"), ""]
    rows = intrinsic_rows(registries)
    known = [g[0] for g in GROUPS]
    for category in known + sorted(c for c in rows if c not in known):
        if category not in rows:
            continue
        title, first, note = next(((t, f, n) for c, t, f, n in GROUPS if c == category), (category, "", ""))
        out.append(f"## {title[0].upper() + title[1:]}")
        out.append("")
        out.append(f"Category \"{category}\"." + (f" {note}" if note else ""))
        out.append("")
        out.append("| name | arguments | returns | assign | in |")
        out.append("|---|---|---|---|---|")
        for (name, count), row in rows[category].items():
            arguments, returns, assigning, _ = described.get(name, ["", "", "", 0])
            names = arguments.split(", ")[:count] if arguments else default_arguments(name, count, first)
            shown = f"`{name}`" if count == 0 else f"`{name}({', '.join(names)})`"
            assign = "no" if row["readonly"] else (assigning or "yes")
            where = "both" if len(row["programs"]) == 2 else row["programs"][0]
            out.append(f"| {shown} | {count} | {cell(returns)} | {cell(assign)} | {where} |")
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


# The checks.

# A name of the code (`Word::Word`, `CycleCommand`) where a user's words belong.
CODE_NAME = re.compile(r"\b\w+::\w+|\b[A-Z][a-z0-9]+(?:[A-Z][a-z0-9]*)+\b")


def unreadable(text):
    """Why a description in a table's cell does not read as one, or None."""
    if not re.search(r"[A-Za-z]", text):
        return "has no description"
    if CODE_NAME.search(text):
        return f"names the code ({CODE_NAME.search(text).group(0)})"
    if re.search(r"\bsee below\b|\(below\)", text):
        return "points below, where the table has nothing of it"
    return None


def command_drift(trees, sections):
    faults = []
    for program in PROGRAMS:
        tree = trees[program]
        for path in [(word,) for word in dict.fromkeys(tree[()][0])] + UNLISTED:
            if path not in sections:
                faults.append(f"{program}: the command `{path[0]}` has no section")
                continue
            for keyword in dict.fromkeys(tree.get(path, ([], []))[0]):
                if keyword not in sections[path]["keywords"]:
                    faults.append(f"{program}: `{path[0]} {keyword}` is not described")
    for path, section in sections.items():
        listed = any(path in trees[p] or len(path) == 1 and path[0] in trees[p][()][0] for p in PROGRAMS)
        if not listed and section["text"][:1] != ["(not in the help list)"]:
            faults.append(f"commands.txt:{section['line']}: `{' '.join(path)}` is not a command of either program")
        for word, fields in section["keywords"].items():
            if not any(word in trees[p].get(path, ([], []))[0] for p in PROGRAMS):
                faults.append(f"commands.txt:{fields['line']}: `{' '.join(path)} {word}` is not registered")
            why = unreadable(fields["value"] + " " + fields["meaning"])
            if why:
                faults.append(f"commands.txt:{fields['line']}: `{' '.join(path)} {word}` {why}")
    return faults


def example_drift(sections):
    """Each command's examples run the command itself; where its keywords have examples of their own
    (the range elements), each has one that uses it."""
    faults = []
    for path, section in sections.items():
        if not section["examples"]:
            faults.append(f"commands.txt:{section['line']}: `{' '.join(path)}` has no example")
        for example in section["examples"]:
            if example["lines"][0].split()[:1] != [path[0]]:
                faults.append(f"commands.txt:{example['line']}: the example of `{' '.join(path)}` runs "
                              f"another command: {example['lines'][0]}")
        keywords = section["keywords"]
        if any(fields["example"] for fields in keywords.values()):
            for word, fields in keywords.items():
                if not fields["example"] or word not in fields["example"]["lines"][0].split():
                    faults.append(f"commands.txt:{fields['line']}: `{' '.join(path)} {word}` has no example of its own")
    return faults


def intrinsic_drift(registries, described):
    faults = []
    names = set()
    for program in PROGRAMS:
        for row in registries[program]:
            if row["dimension"] in (0, 3 if program == "grn3d" else 2):
                names.add(row["name"])
                if row["name"] not in described:
                    faults.append(f"{program}: the intrinsic `{row['name']}` is not described")
    for program in PROGRAMS:
        for row in registries[program]:
            arguments = described.get(row["name"], [""])[0]
            if arguments and len(arguments.split(", ")) < row["args"]:
                faults.append(f"intrinsics.txt: `{row['name']}` names fewer arguments than the {row['args']} "
                              f"{program} takes")
    for name, (arguments, returns, assigning, line) in described.items():
        if name not in names:
            faults.append(f"intrinsics.txt:{line}: `{name}` is not an intrinsic of either program")
        for text in (returns, assigning) if assigning else (returns,):
            why = unreadable(text)
            if why:
                faults.append(f"intrinsics.txt:{line}: `{name}` {why}")
    return faults


def drift(trees, sections, registries, described):
    return command_drift(trees, sections) + example_drift(sections) + intrinsic_drift(registries, described)


# A command file the example of `call` runs.
CALLED = {"part.dat": "title part\n"}


def refused_examples(tool, sections, folder):
    faults = []
    for name, text in CALLED.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as called:
            called.write(text)
    for program in PROGRAMS:
        examples = [(e, path) for path in sections
                    for e in sections[path]["examples"] + [f["example"] for f in sections[path]["keywords"].values()]
                    if e and e["run"] and e["program"] == program]
        # One model for all, in the page's order: an example may use what one before it made.
        lines = [line for example, _ in examples for line in example["lines"]]
        found = answers(run_tool(tool, program, lines, folder, preamble=[]), PROMPTS[program])
        for example, path in examples:
            first = example["lines"][0]
            errors = [l for line in example["lines"] for l in found.get(line, []) if l.startswith("*** ")]
            if first not in found:
                faults.append(f"{program}: the example of `{' '.join(path)}` did not run: {first}")
            elif errors:
                faults.append(f"{program}: the example of `{' '.join(path)}` is refused: {first}: {errors[0]}")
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
