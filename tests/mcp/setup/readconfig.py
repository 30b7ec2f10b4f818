#!/usr/bin/env python3
"""An independent reader of AI clients' configuration files for the tests: parses a
file with Python's own json or tomllib and prints the value as JSON (keys sorted), or
exits 1 with the parser's message. Usage: readconfig.py json|toml FILE"""
import json
import sys
import tomllib

kind, path = sys.argv[1], sys.argv[2]
try:
    with open(path, "rb") as f:
        data = f.read()
    if kind == "toml":
        value = tomllib.loads(data.decode("utf-8"))
    else:
        value = json.loads(data.decode("utf-8"))
except Exception as e:  # noqa: BLE001 - every parse failure is the answer
    print(f"{type(e).__name__}: {e}", file=sys.stderr)
    sys.exit(1)
json.dump(value, sys.stdout, sort_keys=True, ensure_ascii=False)
