#!/usr/bin/python3
"""Runs the examples of docs/hvldb.md and compares what they print.

Usage: check_doc_examples.py HVLDB PAGE

An example is a fenced block without a language whose lines start with
`$ hvldb ...`: each such line is run (split as a POSIX shell splits it, its
`hvldb` the one under test) and the lines below it, up to the next `$` line,
are what it prints, compared exactly. Three marks, and only these, make a
block say less than the whole truth:

- a line `...`, alone (indented as the lines it stands for, if they are),
  stands for one or more lines left out;
- a line ending in `(on stderr)` (after at least two spaces) is one the
  command writes to stderr; the other lines are its stdout. Both streams are
  compared, so an example that prints to stderr shows it;
- `<!-- not run: REASON -->` on the line before the block shows it without
  running it, for what needs more than this machine has (another build of
  the library) or shows a case the built-in model never gives.

The examples run in an empty folder, with HOME set to a home of their own,
shown as /home/me, whose printer-data store holds only the printer that the
`printers` example lists; the store's other variables are unset, so that
the store is found from HOME as the page says.
"""

import difflib
import os
import re
import shlex
import subprocess
import sys
import tempfile

ELIDED = "..."
ON_STDERR = re.compile(r"^(.*?) {2,}\(on stderr\)$")
NOT_RUN = re.compile(r"^<!-- not run: \S.* -->$")
SHOWN_HOME = "/home/me"
# Enough of a difference to see what changed; an elided example may differ
# from its whole output.
DIFF_LINES = 40

# The printer the `printers` example lists, as its file in the store.
OFFICE_PRINTER = b'"Copies"=dword:0000012c\n"Title"="Office copier"\n"Blob"=hex:01,02,ff\n'


class Example:
    def __init__(self, line_number, command):
        self.line_number = line_number
        self.command = command
        self.stdout = []
        self.stderr = []


def examples_of(page_lines):
    """The examples of the page, in order; a malformed block is an error."""
    examples = []
    fence = None
    skipped = False
    block = []
    for number, line in enumerate(page_lines, 1):
        if fence is None:
            if line.startswith("```"):
                fence = line[3:].strip()
                skipped = number >= 2 and NOT_RUN.match(page_lines[number - 2]) is not None
                block = []
            continue
        if line != "```":
            block.append((number, line))
            continue
        if fence == "" and not skipped and any(text.startswith("$ ") for _, text in block):
            examples.extend(block_examples(block))
        fence = None
    return examples


def block_examples(block):
    examples = []
    for number, text in block:
        if text.startswith("$ "):
            examples.append(Example(number, text[2:]))
            continue
        if not examples:
            raise SystemExit(f"hvldb.md:{number}: a line before the block's first '$' line")
        stderr = ON_STDERR.match(text)
        if stderr:
            examples[-1].stderr.append(stderr.group(1))
        else:
            examples[-1].stdout.append(text)
    return examples


def matches(expected, actual):
    """Whether the lines match, each `...` standing for one or more lines."""
    chunks = [[]]
    for line in expected:
        if line.strip() == ELIDED:
            chunks.append([])
        else:
            chunks[-1].append(line)
    if len(chunks) == 1:
        return expected == actual
    first, middle, last = chunks[0], chunks[1:-1], chunks[-1]
    if actual[: len(first)] != first:
        return False
    position = len(first)
    end = len(actual) - len(last)
    if end < position or actual[end:] != last:
        return False
    # Each chunk between two marks at its earliest place after at least one
    # left-out line: the earliest leaves the most room for the rest.
    for chunk in middle:
        found = next((start for start in range(position + 1, end - len(chunk) + 1)
                      if actual[start : start + len(chunk)] == chunk), None)
        if found is None:
            return False
        position = found + len(chunk)
    return end >= position + 1


def run(hvldb, example, folder, home):
    words = shlex.split(example.command)
    if not words or words[0] != "hvldb":
        raise SystemExit(f"hvldb.md:{example.line_number}: not an hvldb command: {example.command}")
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("HVL_PRINTER_DATA_DIR", "XDG_CONFIG_HOME")}
    environment["HOME"] = home
    done = subprocess.run([hvldb] + words[1:], cwd=folder, env=environment, capture_output=True, timeout=300)
    if done.returncode < 0:
        raise SystemExit(f"hvldb.md:{example.line_number}: {example.command}: killed by signal {-done.returncode}")

    def lines(data):
        return data.decode("utf-8", "backslashreplace").replace(home, SHOWN_HOME).splitlines()

    return lines(done.stdout), lines(done.stderr)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: check_doc_examples.py HVLDB PAGE")
    # The examples run in a folder of their own.
    hvldb, page = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(page, encoding="utf-8") as text:
        examples = examples_of(text.read().splitlines())
    if not examples:
        raise SystemExit(f"{page}: no examples found")
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        home = os.path.join(folder, "home")
        store = os.path.join(home, ".config", "hvl", "printers")
        os.makedirs(store)
        with open(os.path.join(store, "Office.reg"), "wb") as printer:
            printer.write(OFFICE_PRINTER)
        work = os.path.join(folder, "work")
        os.mkdir(work)
        for example in examples:
            stdout, stderr = run(hvldb, example, work, home)
            for stream, expected, actual in (("stdout", example.stdout, stdout), ("stderr", example.stderr, stderr)):
                if matches(expected, actual):
                    continue
                failures += 1
                print(f"hvldb.md:{example.line_number}: $ {example.command}: {stream} differs (- shown, + printed):")
                diff = list(difflib.unified_diff(expected, actual, "shown", "printed", lineterm="", n=2))
                for line in diff[:DIFF_LINES]:
                    print("  " + line)
                if len(diff) > DIFF_LINES:
                    print(f"  ... {len(diff) - DIFF_LINES} more lines of difference")
    print(f"{len(examples)} examples run, {failures} differ" if failures else f"{len(examples)} examples run")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
