#!/usr/bin/env python3
"""Fails when modules of src/ include each other in a loop.

A module is a header and its source file (front/report.h and front/report.cpp);
module A depends on module B when either file of A includes B's header. Every
loop of that graph is printed, one line each, and makes the exit status 1.
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)\.(?:h|h\.in)"')


def modules(root):
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            match = re.match(r"(.+)\.(h|cpp|h\.in)$", name)
            if match:
                path = os.path.relpath(os.path.join(folder, name), root)
                stem = os.path.join(os.path.dirname(path), match.group(1))
                found.setdefault(stem, []).append(path)
    return found


def graph(root, found):
    edges = {stem: set() for stem in found}
    for stem, paths in found.items():
        for path in paths:
            with open(os.path.join(root, path), encoding="utf-8") as text:
                for line in text:
                    match = INCLUDE.match(line)
                    if match and match.group(1) in found and match.group(1) != stem:
                        edges[stem].add(match.group(1))
    return edges


def loops(edges):
    """The strongly connected components of more than one module (Tarjan)."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []

    def visit(start):
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = len(index)
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(edges[successor]))))
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    component = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        component.append(member)
                        if member == node:
                            break
                    if len(component) > 1:
                        result.append(sorted(component))

    for stem in sorted(edges):
        if stem not in index:
            visit(stem)
    return result


def main():
    root = sys.argv[1]
    found = modules(root)
    cycles = loops(graph(root, found))
    for component in cycles:
        print("modules that include each other: " + " ".join(component))
    print(f"{len(cycles)} loops among {len(found)} modules")
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main())
