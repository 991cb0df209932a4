#!/usr/bin/env python3
"""Checks the links between the Markdown documents of the tree: every relative
link names a file that exists, and every #anchor a heading of its document (as
the web view makes anchors of headings: lower case, punctuation dropped, blanks
as hyphens).

Usage: check_links.py SOURCE-FOLDER
"""

import os
import re
import sys

DOCUMENTS = ("README.md", "HACKING.md", "doc/guide.md", "doc/bench-results.md")
LINK = re.compile(r"\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```")


def anchors(path):
    """The anchors of the headings of `path`, outside fenced blocks."""
    found = set()
    fenced = False
    with open(path, encoding="utf-8") as file:
        for line in file:
            if FENCE.match(line):
                fenced = not fenced
            elif not fenced and line.startswith("#"):
                title = line.lstrip("#").strip().lower()
                title = re.sub(r"[^\w\- ]", "", title)
                found.add(title.replace(" ", "-"))
    return found


def links(path):
    """The link targets of `path`, outside fenced blocks."""
    fenced = False
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            if FENCE.match(line):
                fenced = not fenced
            elif not fenced:
                for target in LINK.findall(line):
                    yield number, target


def main():
    root = sys.argv[1]
    failures = []
    for document in DOCUMENTS:
        path = os.path.join(root, document)
        for number, target in links(path):
            if re.match(r"^[a-z]+:", target):
                continue  # an address on the web
            name, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
            where = f"{document}:{number}: {target}"
            if not os.path.exists(linked):
                failures.append(f"{where}: no such file")
            elif anchor and linked.endswith(".md") and anchor not in anchors(linked):
                failures.append(f"{where}: no such heading")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
