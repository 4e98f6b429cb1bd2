#!/usr/bin/env python3
"""Checks the code's structure for circles and the uninstaller's links.

    dependency_check.py SOURCE_DIR TARGET_LINKS [UNINSTALLER_PROGRAM]

1. No include circle among the modules of game/: a module is a .h/.cpp pair (or a header alone),
   and module A uses module B when A's header or source includes "game/B.h".
2. No link circle among the build's targets: TARGET_LINKS is the file the build writes at
   configure time, one target a line: its name, a tab, the items it links separated by ";".
3. The uninstaller links no SDL, sound, font or archive library: neither through the targets it
   links (followed to their ends) nor, when the program is given and readelf is at hand, in the
   libraries the built program asks for.

Each problem is printed on a line of its own; the exit status is 1 when there is one, else 0.
"""
import os
import re
import shutil
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"game/([A-Za-z0-9_]+)\.h"')
# What the uninstaller must not link: SDL and its font library, the sound codecs, the font
# libraries and the archive reader the game uses.
FORBIDDEN = re.compile(r'sdl|vorbis|ogg|freetype|fontconfig|archive', re.IGNORECASE)


def game_modules(source_dir):
    """Module -> the modules it includes, from the #include lines of game/."""
    folder = os.path.join(source_dir, "game")
    uses = {}
    for name in sorted(os.listdir(folder)):
        module, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        edges = uses.setdefault(module, set())
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                m = INCLUDE.match(line)
                if m and m.group(1) != module:
                    edges.add(m.group(1))
    return uses


def circles(graph):
    """Every group of nodes that reach one another (more than one node), each as one circle
    through all its nodes' first member: [a, b, ..., a]."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        # Tarjan's strongly connected components, iteratively (no recursion limit to meet).
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    group.append(w)
                    if w == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    found = []
    for group in groups:
        members = set(group)
        start = group[0]
        # The shortest way from the first member back to itself inside the group.
        previous, frontier = {start: None}, [start]
        end = None
        while frontier and end is None:
            following = []
            for node in frontier:
                for child in sorted(graph.get(node, ())):
                    if child == start:
                        end = node
                        break
                    if child in members and child not in previous:
                        previous[child] = node
                        following.append(child)
                if end is not None:
                    break
            frontier = following
        path = [start]
        node = end
        while node is not None and node != start:
            path.append(node)
            node = previous[node]
        found.append((group, [start] + list(reversed(path[1:])) + [start]))
    return found


def read_links(path):
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            target, _, items = line.partition("\t")
            links[target] = [i for i in items.split(";") if i]
    return links


def link_name(item):
    """A link item without the generator expressions around it: $<LINK_ONLY:x> is x."""
    while True:
        m = re.fullmatch(r"\$<[A-Z_]+:(.*)>", item)
        if not m:
            return item
        item = m.group(1)


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    source_dir, links_file = sys.argv[1], sys.argv[2]
    program = sys.argv[3] if len(sys.argv) == 4 else ""
    problems = []

    for group, path in circles(game_modules(source_dir)):
        problems.append("include circle among %d game modules (%s): %s"
                        % (len(group), ", ".join(group), " -> ".join(path)))

    links = read_links(links_file)
    target_graph = {t: {link_name(i) for i in items if link_name(i) in links} for t, items in links.items()}
    for group, path in circles(target_graph):
        problems.append("link circle among targets (%s): %s" % (", ".join(group), " -> ".join(path)))

    if "uninstaller" in links:
        seen, todo = set(), ["uninstaller"]
        while todo:
            target = todo.pop()
            if target in seen:
                continue
            seen.add(target)
            for item in map(link_name, links.get(target, [])):
                if item in links:
                    todo.append(item)
                elif FORBIDDEN.search(item):
                    problems.append("the uninstaller links %s (through %s)" % (item, target))
    readelf = shutil.which("readelf")
    if program and readelf and os.path.exists(program):
        out = subprocess.run([readelf, "-d", program], capture_output=True, text=True).stdout
        for needed in re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out):
            if FORBIDDEN.search(needed):
                problems.append("the uninstaller program asks for %s" % needed)

    for p in problems:
        print(p)
    if not problems:
        print("no circles; the uninstaller links no SDL, sound, font or archive library")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
