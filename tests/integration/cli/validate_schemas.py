#!/usr/bin/python3
# Validates wgconf-cli JSON answers against docs/schemas with Debian's python3-jsonschema.
# Input (argv[1]): a JSON array of {"schema": NAME, "doc": ANSWER, "what": TEXT}; argv[2]: the schema
# directory. Prints one line per failure; exit 1 when any failed.
import json
import sys

import jsonschema

cases = json.load(open(sys.argv[1], encoding="utf-8"))
failed = 0
for case in cases:
    with open(f"{sys.argv[2]}/{case['schema']}.json", encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
    for error in validator.iter_errors(case["doc"]):
        failed += 1
        path = "/".join(str(p) for p in error.absolute_path)
        print(f"{case['what']}: {case['schema']}.json: /{path}: {error.message}")
sys.exit(1 if failed else 0)
