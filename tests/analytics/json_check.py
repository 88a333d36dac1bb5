#!/usr/bin/env python3
"""Reads what a standard JSON parser makes of the program's JSON text.

strings FILE: each line is "<hex of the UTF-8 input> <JSON literal>"; the
literal must be plain ASCII and parse back to the input, with ill-formed UTF-8
decoded as Python decodes it with errors="replace".
document FILE: the file holds one event document; prints it back as
"path=value" lines in document order.
"""
import json
import sys

mode, path = sys.argv[1], sys.argv[2]
failures = 0
if mode == "strings":
    for n, line in enumerate(open(path, "rb").read().split(b"\n")):
        if not line:
            continue
        hexpart, literal = line.split(b" ", 1)
        expected = bytes.fromhex(hexpart.decode()).decode("utf-8", errors="replace")
        try:
            text = literal.decode("ascii")
            got = json.loads(text)
        except Exception as e:  # noqa: BLE001
            print("line %d: %r does not parse: %s" % (n, literal, e))
            failures += 1
            continue
        if got != expected:
            print("line %d: %r reads back as %r, not %r" % (n, text, got, expected))
            failures += 1
else:
    doc = json.loads(open(path, "rb").read().decode("utf-8"))

    def walk(prefix, value):
        if isinstance(value, dict):
            for k, v in value.items():
                walk(prefix + "." + k if prefix else k, v)
        elif isinstance(value, list):
            for i, v in enumerate(value):
                walk("%s[%d]" % (prefix, i), v)
        else:
            print("%s=%s" % (prefix, json.dumps(value)))

    walk("", doc)
sys.exit(1 if failures else 0)
