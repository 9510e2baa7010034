#!/usr/bin/env python3
"""Checks the folders' edges over the #include lines: each folder includes only the folders
its code needs (the table); project/ includes no module, and a module's form may also use the
widget kit and the catalogues' picker.
Prints every edge that breaks the rule and exits 1 when there is one."""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MODULES = ["rosna", "volna", "komnar"]
# What each folder may include: only what its code needs. project/ holds the module interface
# and walks the table; the modules fill it in, and only app/ names them all.
BELOW = {
    "base": [],
    "format": [],
    "page": ["base", "format"],
    "project": ["base", "format", "page"],
    **{m: ["base", "format", "page", "project"] for m in MODULES},
    "catalog": ["format"],
    "check": ["base", "format", "page", "project", "ui"],
    "ui": ["base", "format", "page", "project"],
    "cli": ["base", "format", "page", "project", "check", "catalog"],
    "app": ["base", "format", "page", *MODULES, "project", "check", "catalog", "ui", "cli"],
}
# The interface layer of a slice: a module's form (which may also use the widget kit and the
# catalogues' picker); the check's and catalogue's windows.
INTERFACE = re.compile(r"^(rosna|volna|komnar)/frm\w+\.(h|cpp)$")
# What the interface files of check/ and catalog/ are; the rest of them are document layer and
# may not use ui/.
DOCUMENT_ONLY = {"check": {"GroupFiles", "GroupCheck", "GroupReports", "CheckWriters",
                           "CheckWriterKit", "CheckTable", "CheckJson", "CheckCsv", "CheckHtml",
                           "CheckColumns"},
                 "catalog": {"CsvTable", "CatalogueFile", "Catalogue", "CatalogueColumns",
                             "CatalogueWrite", "CatalogueBuiltin", "CatalogueData"}}
# The picker of the catalogues fills a form's boxes with the document's values.
INTERFACE_EXTRA = {"catalog/CataloguePicker.cpp": {"ui", "base"}, "catalog/CataloguePicker.h": {"ui"}}
PENDING = {}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]+"', re.M)


def allowed(path: str, folder: str, target: str) -> bool:
    if target == folder:
        return True
    if INTERFACE.match(path) and target in ("ui", "catalog"):
        return True
    if target in INTERFACE_EXTRA.get(path, ()) or target in PENDING.get(path, ()):
        return True
    if target == "ui" and folder in DOCUMENT_ONLY and Path(path).stem in DOCUMENT_ONLY[folder]:
        return False
    return target in BELOW.get(folder, [])


def main() -> int:
    bad = []
    for folder in BELOW:
        base = ROOT / folder
        if not base.is_dir():
            continue
        for f in sorted(base.rglob("*")):
            if f.suffix not in (".h", ".cpp"):
                continue
            rel = f.relative_to(ROOT).as_posix()
            for target in INCLUDE.findall(f.read_text(encoding="utf-8")):
                if target in BELOW and not allowed(rel, folder, target):
                    bad.append(f"{rel}: {folder}/ → {target}/")
    for line in bad:
        print(line, file=sys.stderr)
    if bad:
        print(f"Слои: {len(bad)} включений против правила (scripts/check-layers.py)", file=sys.stderr)
        return 1
    print("Слои: включения по правилу")
    return 0


if __name__ == "__main__":
    sys.exit(main())
