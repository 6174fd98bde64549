#!/usr/bin/env python3
"""A scratch copy of the model with faults written into it, and the check
that the build stops on them, each at its model line.

  scratch_model.py write MODEL_DIR OUT_DIR FAULTS.json
      copies every model source of MODEL_DIR into OUT_DIR/model with the
      faults' edits, and writes OUT_DIR/expected.txt: one finding a line, as
      the build's check prints it after "not accepted: ".
  scratch_model.py check OUT_DIR -- BUILD COMMAND...
      runs the build command, which must fail, and compares the findings it
      reports as not accepted with OUT_DIR/expected.txt.
"""
import json
import pathlib
import re
import subprocess
import sys

NOT_ACCEPTED = "hvl_model_lint: not accepted: "


# "{FILE "TEXT"}" in a finding: the model line of FILE that holds TEXT first,
# for a finding that names another place of the model than the edit's.
PLACE = re.compile(r'\{([\w.]+) "([^"]*)"\}')


def place(sources, name, text):
    lines = sources[name].splitlines()
    line = next((i for i, line in enumerate(lines, 1) if text in line), None)
    if line is None:
        sys.exit(f"scratch_model.py: {name} holds no line with {text!r}: update "
                 "tests/build_time/scratch_model/faults.json to the model")
    return f"model/{name}:{line}"


def write(model_dir, out_dir, faults_path):
    model_dir, out_dir = pathlib.Path(model_dir), pathlib.Path(out_dir)
    faults = json.loads(pathlib.Path(faults_path).read_text(encoding="utf-8"))["faults"]
    sources = {p.name: p.read_text(encoding="utf-8") for p in sorted(model_dir.glob("*.cpp"))}
    # No findings to expect unless the copy is written whole.
    (out_dir / "expected.txt").unlink(missing_ok=True)
    for number, fault in enumerate(faults, 1):
        name, anchor = fault["file"], fault["anchor"]
        text = sources.get(name)
        if text is None or text.count(anchor) != 1:
            sys.exit(f"scratch_model.py: {name}: the edit for {fault['fault']!r} wants its anchor exactly once "
                     f"({anchor!r}); found it {0 if text is None else text.count(anchor)} times: "
                     "update tests/build_time/scratch_model/faults.json to the model")
        sources[name] = text.replace(anchor, fault["with"].replace("@", f"fault {number}"))
    expected = []
    for number, fault in enumerate(faults, 1):
        lines = sources[fault["file"]].splitlines()
        line = next(i for i, text in enumerate(lines, 1) if f"fault {number} " in text + " ")
        for finding in fault["findings"]:
            finding = PLACE.sub(lambda m: place(sources, *m.groups()), finding)
            # A finding about another line than the edit's names it first.
            expected.append(finding if finding.startswith("model/") else f"model/{fault['file']}:{line}: {finding}")
    (out_dir / "model").mkdir(parents=True, exist_ok=True)
    for name, text in sources.items():
        target = out_dir / "model" / name
        # Rewrite only what changed, so that a rerun rebuilds nothing.
        if not target.exists() or target.read_text(encoding="utf-8") != text:
            target.write_text(text, encoding="utf-8")
    (out_dir / "expected.txt").write_text("".join(line + "\n" for line in sorted(expected)), encoding="utf-8")


def check(out_dir, command):
    run = subprocess.run(command, capture_output=True, text=True)
    output = run.stdout + run.stderr
    # The build writes the expected findings with the copy.
    expected_path = pathlib.Path(out_dir) / "expected.txt"
    if not expected_path.exists():
        print(output)
        sys.exit("scratch_model.py: the scratch model was not written")
    expected = expected_path.read_text(encoding="utf-8").splitlines()
    found = sorted(line[len(NOT_ACCEPTED):] for line in output.splitlines() if line.startswith(NOT_ACCEPTED))
    if run.returncode == 0:
        print(output)
        sys.exit("scratch_model.py: the build of the model with faults succeeded; expected it to stop")
    if found != sorted(expected):
        print(output)
        for line in sorted(set(expected) - set(found)):
            print(f"expected, not reported: {line}")
        for line in sorted(set(found) - set(expected)):
            print(f"reported, not expected: {line}")
        sys.exit("scratch_model.py: the build stopped, but not with the expected findings")
    print(f"the build stopped with the {len(found)} expected findings:")
    for line in found:
        print(f"  {line}")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "write":
        write(*sys.argv[2:])
    elif len(sys.argv) > 4 and sys.argv[1] == "check" and sys.argv[3] == "--":
        check(sys.argv[2], sys.argv[4:])
    else:
        sys.exit(__doc__)
