#!/usr/bin/env python3
"""The behaviour corpus: what kvr prints for many project files, recorded and compared.

  scripts/corpus.py record DIR [--count N] [--seed S] [--inputs DIR0/input] [--kvr PATH]
  scripts/corpus.py compare DIR_A DIR_B

`record` makes the corpus in DIR/input (the tests' fixtures and N random valid projects from
the seed, each built by `kvr build` from its JSON), or copies it from --inputs, and records
for every file `kvr dump`, `kvr calc` and `kvr report -o x.txt` of every module into
DIR/out/<file>/, with each command's exit status and standard error. Without --kvr it builds
kvr in Release in build-corpus/. `compare` says whether two records agree byte for byte, the
date in the reports' footer aside, inputs included; it exits 1 when they do not.

The random projects depend on the seed alone (the generator draws floats only, from Python's
Mersenne Twister), so the same seed makes the same files on every machine.
"""
import argparse
import concurrent.futures
import difflib
import json
import os
import random
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "tests" / "fixtures"
MODULES = ("rosna", "volna", "komnar")
JOBS = min(6, os.cpu_count() or 1)
TIMEOUT = 120  # seconds for one command
# The footer ends with the moment the page was drawn.
FOOTER = re.compile(r"^(Программа расчётов KVR\. .*Версия: \S+).*$", re.M)


# ---- random valid projects ------------------------------------------------------------------
# Valid: every integer within the range of its field, so `kvr build` writes each file. The
# numbers mostly lie where a student's would, now and then where the input checks refuse them.

WORDS = ["Кирпич", "Минвата", "Штукатурка", "Пенополистирол", "Бетон", "Газобетон", "Дерево",
         "Воздушная прослойка", "Керамзит", "Brick", "Glass wool", "ЖБ плита", "Раствор",
         "Гипсокартон", "Пенопласт ПСБ-С", "Плита", "Слой 7", ""]
PEOPLE = ["Иванов", "Петрова", "Сидоренко-Задунайский", "Ким", "O'Brien", "Анна", "Пётр",
          "Константин", "Мария", "Ильич", "Петровна", "ПГС-21 гр. 3", "ТГВ-31", "ФТФ-2-31 "]
CITIES = ["Москва", "Санкт-Петербург", "Новосибирск", "Якутск", "Сочи", "Мурманск", "Казань"]


class Draw:
    """Draws from random() alone, whose sequence Python keeps across versions."""

    def __init__(self, seed):
        self.r = random.Random(seed)

    def unit(self):
        return self.r.random()

    def chance(self, p):
        return self.unit() < p

    def int(self, lo, hi):  # lo..hi inclusive
        return lo + min(hi - lo, int(self.unit() * (hi - lo + 1)))

    def pick(self, items):
        return items[self.int(0, len(items) - 1)]

    def num(self, lo, hi, digits=2):
        return round(lo + (hi - lo) * self.unit(), digits)

    def value(self, lo, hi, digits=2, wild=0.02):
        """A number in lo..hi, now and then one of the values that check the input's checks."""
        if self.chance(wild):
            return self.pick([0, -1.5, 1e6, -0.0, 1e-7, 3.4e38, "NaN", "Infinity", "-Infinity"])
        return self.num(lo, hi, digits)

    def text(self, words):
        t = self.pick(words)
        if self.chance(0.2):
            t = " " * self.int(1, 3) + t
        if self.chance(0.2):
            t = t + " " * self.int(1, 3)
        return t


def rosna(d):
    n = d.int(0, 6) if d.chance(0.15) else d.int(2, 4)
    m = {
        "City": d.text(CITIES),
        "LayerCount": n,
        "LayerName": [d.text(WORDS) for _ in range(7)],
        "Thickness": [0] + [d.value(0.01, 0.6, 3) for _ in range(6)],
        "Conductivity": [0] + [d.value(0.03, 2.0, 3) for _ in range(6)],
        "VapourPermeability": [0] + [d.value(0.01, 0.6, 3) for _ in range(6)],
        "MonthTemp": [0] + [d.value(-35, 28, 1) for _ in range(12)],
        "MonthVapourPressure": [0] + [d.value(0.5, 20, 1) for _ in range(12)],
        "IndoorTemp": [0, d.value(16, 24, 1), d.value(16, 24, 1)],
        "IndoorHumidity": [0, d.value(30, 70, 0, 0.08), d.value(30, 70, 0, 0.08)],
        "InsulationDensity": d.int(10, 2000) if not d.chance(0.05) else d.int(-32768, 32767),
        "MoistureGainLimit": d.int(0, 255) if d.chance(0.05) else d.int(1, 25),
        "UniformityR": d.value(0.5, 1, 2, 0.08),
    }
    if d.chance(0.5):  # insulation in the middle: the layer of lowest conductivity
        m["Conductivity"][2] = d.num(0.03, 0.08, 3)
    return m


def volna(d):
    n = d.int(0, 10) if d.chance(0.15) else d.int(1, 4)
    regime = [0, d.int(0, 5) if d.chance(0.6) else 0, d.int(0, 5) if d.chance(0.6) else 4]
    params = [[0.0] * 25 for _ in range(3)]
    for side in (1, 2):
        for k in range(1, 25):
            params[side][k] = d.value(-30, 30, 1, 0.02)
    params[1][1] = d.value(-45, -1, 1)
    params[2][1] = d.value(15, 24, 1)
    params[2][2] = d.value(8, 14, 1)
    thick = [0] + [d.value(0.02, 0.3, 2) for _ in range(10)]
    return {
        "LayerCount": n,
        "LayerName": [d.text(WORDS) for _ in range(11)],
        "Thickness": thick,
        "Conductivity": [0] + [d.value(0.03, 2.0, 3) for _ in range(10)],
        "HeatCapacity": [0] + [d.value(0.5, 2.5, 2) for _ in range(10)],
        "Density": [0] + [d.value(20, 2500, 0) for _ in range(10)],
        "PointCount": d.int(0, 255) if d.chance(0.08) else d.int(20, 100),
        "EndTime": d.int(0, 255) if d.chance(0.08) else d.int(1, 100),
        "AlphaIn": d.value(4, 12, 1),
        "AlphaOut": d.value(10, 30, 1),
        "UniformityR": d.value(0.5, 1, 2, 0.08),
        "Regime": regime,
        "RegimeParam": params,
        "SolarAbsorption": d.value(0.2, 0.9, 2),
        "SolarPeak": d.value(100, 900, 0),
        "SunDuration": d.value(4, 14, 0),
        "SunPeakTime": d.value(10, 16, 0),
    }


def komnar(d):
    height = d.value(2.5, 4.5, 1)
    counts = [None]
    for _ in range(4):
        counts.append(None if d.chance(0.3) else d.int(0, 3))
    return {
        "IndoorTemp": d.value(16, 24, 0),
        "OutdoorTemp": d.value(-45, -5, 0),
        "RoomWidth": d.value(2, 12, 1),
        "RoomDepth": d.value(2, 12, 1),
        "RoomHeight": height,
        "WindowHeight": d.value(0.9, 1.8, 1),
        "SillHeight": d.value(0.3, 1.0, 1),
        "InfiltrationLoss": d.value(0, 500, 0),
        "WindowOffset": [0] + [d.value(0.2, 2, 2) for _ in range(4)],
        "WindowWidth": [0] + [d.value(0.6, 2, 2) for _ in range(4)],
        "WindowSpacing": [0] + [d.value(0.3, 2, 2) for _ in range(4)],
        "WindowCount": counts,
        "WallType": [d.int(0, 2) for _ in range(4)],
        "CeilingType": d.int(0, 3),
        "FloorType": d.int(0, 6),
        "TempBehind": [0] + [d.value(-30, 22, 0) for _ in range(11)],
        "KValue": [0] + [d.value(0, 3, 2, 0.05) for _ in range(11)],
        "AirVelocity": d.value(0, 1, 2, 0.08),
    }


def random_project(d):
    return {
        "header": "KVR1.0          ",
        "saved": round(43831 + 3650 * d.unit(), 5),
        "student": [d.text(PEOPLE) for _ in range(4)],
        "rosna": rosna(d),
        "volna": volna(d),
        "komnar": komnar(d),
    }


# ---- running kvr ----------------------------------------------------------------------------

def environment():
    env = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(k, None)
    env["LC_ALL"] = "C.UTF-8"
    return env


def run(kvr, args):
    try:
        p = subprocess.run([str(kvr)] + args, capture_output=True, timeout=TIMEOUT,
                           env=environment())
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", b"", b""


def build_kvr():
    build = ROOT / "build-corpus"
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                    "-DKVR_TESTS=OFF", "-DKVR_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build), "-j", str(JOBS), "--target", "kvr"],
                   check=True, stdout=subprocess.DEVNULL)
    return build / "kvr"


def make_inputs(kvr, folder, count, seed):
    folder.mkdir(parents=True)
    sources = folder.parent / "sources"
    sources.mkdir()
    for f in sorted(FIXTURES.glob("*.kvr")):
        shutil.copyfile(f, folder / ("fixture-" + f.name))
    jobs = []
    for f in sorted(FIXTURES.glob("*.json")):
        jobs.append((f, folder / ("fixture-json-" + f.stem + ".kvr")))
    d = Draw(seed)
    for i in range(count):
        src = sources / f"random-{i:04d}.json"
        src.write_text(json.dumps(random_project(d), ensure_ascii=False, indent=1),
                       encoding="utf-8")
        jobs.append((src, folder / f"random-{i:04d}.kvr"))

    def build(job):
        src, out = job
        status, _, err = run(kvr, ["build", str(src), "-o", str(out)])
        return src, status, err

    skipped = []
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for src, status, err in pool.map(build, jobs):
            if status != 0:
                skipped.append(f"{src.name}: {err.decode('utf-8', 'replace').strip()}")
    randoms_refused = [s for s in skipped if s.startswith("random-")]
    if randoms_refused:
        sys.exit("kvr build refused random projects:\n" + "\n".join(randoms_refused))
    (folder.parent / "skipped.txt").write_text("".join(s + "\n" for s in skipped),
                                               encoding="utf-8")


def record_one(kvr, project, out):
    out.mkdir(parents=True)
    log = []

    def keep(name, args, target=None):
        status, stdout, stderr = run(kvr, args)
        if target is None:
            (out / name).write_bytes(stdout)
        log.append(f"{name}: {status}\n")
        if stderr:
            log.append(stderr.decode("utf-8", "replace"))

    keep("dump.json", ["dump", str(project)])
    keep("calc.json", ["calc", str(project)])
    for m in MODULES:
        txt = out / f"report-{m}.txt"
        keep(txt.name, ["report", str(project), "--module", m, "-o", str(txt),
                        "--locale", "ru_RU"], target=txt)
    (out / "status.txt").write_text("".join(log), encoding="utf-8")


def record(args):
    dest = Path(args.dir)
    if dest.exists() and any(dest.iterdir()):
        sys.exit(f"{dest} is not empty")
    kvr = Path(args.kvr).resolve() if args.kvr else build_kvr()
    inputs = dest / "input"
    if args.inputs:
        shutil.copytree(args.inputs, inputs)
    else:
        make_inputs(kvr, inputs, args.count, args.seed)
    projects = sorted(inputs.glob("*.kvr"))
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        list(pool.map(lambda p: record_one(kvr, p, dest / "out" / p.stem), projects))
    version = run(kvr, ["--version"])[1].decode().strip()
    print(f"{len(projects)} projects recorded in {dest} by {version} ({kvr})")


# ---- comparing two records ------------------------------------------------------------------

def masked(path):
    data = path.read_bytes()
    if path.suffix == ".txt" and path.name.startswith("report-"):
        data = FOOTER.sub(r"\1 <дата>", data.decode("utf-8")).encode("utf-8")
    return data


def files(root):
    return {p.relative_to(root) for p in root.rglob("*")
            if p.is_file() and p.relative_to(root).parts[0] in ("input", "out")}


def compare(args):
    a, b = Path(args.a), Path(args.b)
    fa, fb = files(a), files(b)
    problems = [f"only in {a}: {p}" for p in sorted(fa - fb)]
    problems += [f"only in {b}: {p}" for p in sorted(fb - fa)]
    same = 0
    for p in sorted(fa & fb):
        x, y = masked(a / p), masked(b / p)
        if x == y:
            same += 1
            continue
        problems.append(f"differs: {p}")
        if p.suffix in (".txt", ".json"):
            diff = difflib.unified_diff(x.decode("utf-8", "replace").splitlines(),
                                        y.decode("utf-8", "replace").splitlines(),
                                        str(a / p), str(b / p), lineterm="", n=1)
            problems.extend("    " + line for line in list(diff)[:20])
    print(f"{same} files identical of {len(fa | fb)}")
    if problems:
        print("\n".join(problems[:400]))
        if len(problems) > 400:
            print(f"… and {len(problems) - 400} lines more")
        return 1
    print("The records agree byte for byte (the footer's date aside).")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = ap.add_subparsers(dest="command", required=True)
    r = sub.add_parser("record", help="make the corpus and record what kvr prints for it")
    r.add_argument("dir")
    r.add_argument("--count", type=int, default=300, help="random projects (default 300)")
    r.add_argument("--seed", type=int, default=20261221)
    r.add_argument("--inputs", help="take the project files from this folder instead")
    r.add_argument("--kvr", help="the kvr to run (default: a Release build in build-corpus/)")
    c = sub.add_parser("compare", help="compare two records")
    c.add_argument("a")
    c.add_argument("b")
    args = ap.parse_args()
    if args.command == "record":
        record(args)
        return 0
    return compare(args)


if __name__ == "__main__":
    sys.exit(main())
