#!/usr/bin/python3
"""Validates hvldb's real JSON outputs against their schemas in docs/schemas.

Usage: check_json_outputs.py HVLDB SCHEMAS [LIBRARY CHANGED_LIBRARY]

Runs hvldb for each command line of the table below and validates what it
prints (one document, or with --jsonl each line) against the schema named
beside it, after checking each schema against its metaschema. With two
builds of the library, one of them changed in a stored value, `diff --json`
is validated on the differences it finds between them. Every output is
checked; each one that does not validate is named with the JSON path of its
error, a missing or unexpected key first.
"""

import json
import os
import subprocess
import sys
import tempfile

import jsonschema

# (schema file, hvldb's arguments, the exit status they end with, whether
# the output is one document per line).
DRV = ["--settings-count", "95"]
CASES = [
    # Each form of value, and results without one.
    ("query.schema.json", ["query", "root", "2", "--json"], 0, False),  # text
    ("query.schema.json", ["query", "root", "0x0012", "-t", "0=BST", "--json"], 0, False),  # asked with a string
    ("query.schema.json", ["query", "drv", "0x1001", "-s", "28=1", *DRV, "--json"], 0, False),  # numbers
    ("query.schema.json", ["query", "drv", "0x1012", "-s", "5=1", *DRV, "--json"], 0, False),  # choice list
    # A bundle's commands: paper size and resolution fields.
    ("query.schema.json", ["query", "drv", "0x1019", "-s", "4=1", "-s", "5=1", "-s", "7=7", "-s", "8=1", "-s", "6=2",
                           "-s", "28=9", *DRV, "--json"], 0, False),
    ("query.schema.json", ["query", "drv", "0x1018", "-s", "79=0x800000", *DRV, "--json"], 0, False),  # flag fields
    ("query.schema.json", ["query", "drv", "0x101B", "--json"], 0, False),  # reset
    ("query.schema.json", ["query", "drv", "0x101D", "--json"], 0, False),  # form feed
    ("query.schema.json", ["query", "mnt", "0x300B", "-s", "0=1", "--json"], 0, False),  # raw bytes with a note
    ("query.schema.json", ["query", "drv", "0x101E", "-s", "4=1", "-s", "9=0", "-s", "5=1", "-s", "8=1", "-s", "6=2",
                           "-s", "81=0", "--json"], 0, False),  # layout block
    ("query.schema.json", ["query", "drv", "0x1012", "--json"], 1, False),  # RESULT_BAD_SETTINGS
    ("query.schema.json", ["query", "drv", "0x1012", "-s", "5=0", "-s", "52=0", *DRV, "--json"], 1, False),  # no value
    # A printer named, a negative setting, a control character in a string.
    ("query.schema.json", ["query", "root", "2", "--printer", "Office", "-s", "3=-1", "-t", "1=\x01", "--json"], 0, False),
    ("items.schema.json", ["items", "--json"], 0, False),
    ("items.schema.json", ["items", "--all", "--json"], 0, False),
    ("items-summary.schema.json", ["items", "--summary", "--json"], 0, False),
    ("items-summary.schema.json", ["items", "--all", "--summary", "--json"], 0, False),
    ("check.schema.json", ["check", "--json"], 0, False),
    ("lint.schema.json", ["lint", "--json"], 0, False),
    ("sweep.schema.json", ["sweep", "0x1012", "0x101E", "0x0012", "--json"], 0, False),
    # The whole catalogue: every item, result and form of value and command
    # that the built-in model answers with.
    ("sweep-line.schema.json", ["sweep", "--jsonl"], 0, True),
]

# Lines of --jsonl validated per item, which bounds the time: bundle 0x1019
# alone answers 68,520 times, in the forms its first answers show. Every
# line is parsed.
ANSWERS_PER_ITEM = 100


def schema_store(folder):
    """Every schema of the folder by its $id, each checked against its metaschema."""
    store = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".schema.json"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as text:
            schema = json.load(text)
        jsonschema.Draft202012Validator.check_schema(schema)
        if not schema.get("$id", "").endswith("/" + name):
            raise SystemExit(f"{name}: its $id does not end in its file name")
        store[schema["$id"]] = schema
    return store


def validator_for(store, name):
    schema = next(schema for schema_id, schema in store.items() if schema_id.endswith("/" + name))
    resolver = jsonschema.RefResolver.from_schema(schema, store=store)
    return jsonschema.Draft202012Validator(schema, resolver=resolver)


def first_error(validator, document):
    """The error that names the fault best: a key missing or not allowed
    first, else the one deepest in the document (a parent's
    unevaluatedProperties only repeats that a child did not match)."""
    errors = list(validator.iter_errors(document))
    if not errors:
        return None
    error = max(errors, key=lambda e: (e.validator in ("required", "additionalProperties"), len(e.absolute_path),
                                       e.validator != "unevaluatedProperties"))
    message = error.message if len(error.message) <= 300 else error.message[:300] + " ..."
    schema_path = "/".join(str(part) for part in error.absolute_schema_path)
    return f"{error.json_path}: {message} (schema: {schema_path})"


def check(validator, output, lines):
    """The first fault of the output, or None."""
    texts = output.splitlines() if lines else [output]
    if not texts:
        return "printed nothing"
    answers = {}
    for number, text in enumerate(texts, 1):
        where = f"line {number}: " if lines else ""
        try:
            document = json.loads(text)
        except json.JSONDecodeError as error:
            return f"{where}not JSON: {error}"
        if lines and isinstance(document, dict):
            item = (document.get("partition"), document.get("item"))
            answers[item] = answers.get(item, 0) + 1
            if answers[item] > ANSWERS_PER_ITEM:
                continue
        error = first_error(validator, document)
        if error:
            return where + error
    return None


def main():
    if len(sys.argv) not in (3, 5):
        raise SystemExit("usage: check_json_outputs.py HVLDB SCHEMAS [LIBRARY CHANGED_LIBRARY]")
    hvldb, folder = sys.argv[1], sys.argv[2]
    cases = list(CASES)
    if len(sys.argv) == 5:
        cases.append(("diff.schema.json", ["diff", sys.argv[3], sys.argv[4], "--json"], 1, False))
        cases.append(("diff.schema.json", ["diff", sys.argv[3], sys.argv[3], "--json"], 0, False))
    store = schema_store(folder)
    failures = 0
    # An empty printer-data store, not the caller's: the printer that a
    # query above names is asked without its data.
    with tempfile.TemporaryDirectory() as empty_store:
        environment = {key: value for key, value in os.environ.items() if key != "XDG_CONFIG_HOME"}
        environment["HVL_PRINTER_DATA_DIR"] = empty_store
        for name, arguments, status, lines in cases:
            done = subprocess.run([hvldb] + arguments, capture_output=True, env=environment, timeout=300)
            if done.returncode != status:
                fault = f"exit status {done.returncode}, not {status}: {done.stderr.decode(errors='replace').strip()}"
            else:
                fault = check(validator_for(store, name), done.stdout.decode("utf-8"), lines)
            if fault:
                failures += 1
                shown = " ".join(word if word.isprintable() else ascii(word) for word in arguments)
                print(f"hvldb {shown}: does not match {name}: {fault}")
    print(f"{len(cases)} outputs, {failures} not as their schemas say" if failures else f"{len(cases)} outputs valid")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
