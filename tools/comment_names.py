#!/usr/bin/env python3
"""Finds names in comments that the code no longer defines.

A comment of the project's C++ sources that puts a name in backticks
(`count`, `HostArray::Get`, `Round()`) points a reader at something in the
code. When the thing is renamed or removed the comment misleads: this check
lists every backticked name of a comment that appears nowhere in the
project's code (C++ outside comments, CMake files, the table of exports,
Basic and Python sources) and is not a file name of the repository; a name written as a call (`Round()`)
must be called or declared as one.

Usage: comment_names.py [ROOT]   (exit status 1 when a name is stale)
"""
import os
import re
import subprocess
import sys

NAME = re.compile(r"`((?:[A-Za-z_][A-Za-z0-9_]*::)*~?[A-Za-z_][A-Za-z0-9_]*)(\(\))?`")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
CALLED = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
CODE_SUFFIXES = (".cpp", ".h")
OTHER_SOURCES = (".cmake", ".txt", ".table", ".py", ".bas", ".xba", ".xcu", ".xml", ".idl", ".sh", ".R", ".in")


def split_comments(text):
    """(code, comments) of a C++ source: string and character literals stay in the code."""
    code, comments = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            comments.append((text.count("\n", 0, i) + 1, text[i:j]))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            comments.append((text.count("\n", 0, i) + 1, text[i:j]))
            i = j
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                j = n if end < 0 else end + len(m.group(1)) + 2
                code.append(text[i:j])
                i = j
            else:
                code.append(c)
                i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            code.append(text[i:j + 1])
            i = j + 1
        else:
            j = i
            while j < n and text[j] not in "/\"'R":
                j += 1
            if j == i:
                j = i + 1
            code.append(text[i:j])
            i = j
    return "".join(code), comments


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    files = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout.split()
    known, functions = set(), set()
    for path in files:
        known.update(WORD.findall(os.path.splitext(os.path.basename(path))[0]))
        known.add(os.path.basename(path))
    sources = {}
    for path in files:
        full = os.path.join(root, path)
        if path.endswith(CODE_SUFFIXES):
            with open(full, encoding="utf-8", errors="replace") as f:
                code, comments = split_comments(f.read())
            sources[path] = comments
            known.update(WORD.findall(code))
            functions.update(CALLED.findall(code))
        elif path.endswith(OTHER_SOURCES) or os.path.basename(path) == "Makefile":
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
                known.update(WORD.findall(text))
                functions.update(CALLED.findall(text))
    stale = 0
    for path, comments in sorted(sources.items()):
        for line, comment in comments:
            for m in NAME.finditer(comment):
                parts = m.group(1).lstrip("~").split("::")
                missing = [p for p in parts if p not in known]
                if not missing and m.group(2) and parts[-1] not in functions:
                    missing = [parts[-1] + "()"]
                if missing:
                    at = line + comment.count("\n", 0, m.start())
                    print(f"{path}:{at}: `{m.group(1)}` is named in a comment but the code has no {missing[0]}")
                    stale += 1
    if stale:
        print(f"comment names: {stale} stale (rename them in the comment, or drop the backticks for a non-code word)")
        return 1
    print("comment names: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
