#!/usr/bin/env python3
"""Fails when a shipped program imports a DLL that is not on the known list.

Usage: check-imports.py OBJDUMP KNOWN-DLLS PROGRAM.exe

Windows resolves a program's static imports before any of its code runs, and
for a DLL outside the system's KnownDLLs it looks in the program's own folder
first. The known list (one name a line, then the reason; '#' starts a
comment) names the DLLs that are safe to import; every other DLL must be
loaded at run time from the system folder.
"""
import os
import re
import subprocess
import sys


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    objdump, known_file, program = sys.argv[1:]
    known = set()
    with open(known_file, encoding="utf-8") as lines:
        for line in lines:
            words = line.split("#", 1)[0].split()
            if words:
                known.add(words[0].lower())
    listing = subprocess.run([objdump, "-p", program], check=True, capture_output=True,
                             text=True).stdout
    imports = re.findall(r"^\s*DLL Name:\s*(\S+)", listing, re.MULTILINE)
    unknown = sorted({name for name in imports if name.lower() not in known})
    for name in unknown:
        print(f"{program}: imports {name}, which is not on {known_file}: "
              "load it at run time from the system folder", file=sys.stderr)
    if unknown:
        # The link is over: remove its output, or the next build would take
        # the program as up to date and skip this check.
        os.remove(program)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
