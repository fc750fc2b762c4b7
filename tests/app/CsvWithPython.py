#!/usr/bin/env python3
"""The CSV report read by Python's csv module: names with quotes, commas and a line break
come back whole, and every row of the text report is there, in the text report's order.

Usage: CsvWithPython.py PARIVOX_EXECUTABLE
"""
import csv
import io
import os
import struct
import subprocess
import sys
import tempfile

FIELDS = [("ISDEL", "N", 1), ("CATEGORY", "C", 30), ("KOD", "C", 20), ("NAME", "C", 60),
          ("ISMAIN", "N", 1), ("KEYNUMBER", "N", 8)]


def write_export(path, rows):
    """A dBase III table of the export's six fields; texts in code page 866."""
    record_length = 1 + sum(width for _, _, width in FIELDS)
    header = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(rows), 32 + 32 * len(FIELDS) + 1,
                         record_length)
    for name, kind, width in FIELDS:
        header += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), width, 0)
    body = b""
    for key, (kod, name, category, isdel, ismain) in enumerate(rows, 1):
        values = [isdel, category, kod, name, ismain, str(key)]
        body += b" "
        for (_, kind, width), value in zip(FIELDS, values):
            data = value.encode("cp866")
            body += data.rjust(width) if kind == "N" else data.ljust(width)
    with open(path, "wb") as out:
        out.write(header + b"\r" + body + b"\x1a")


def run(exe, *args):
    done = subprocess.run([exe, "compare", *args], capture_output=True, check=False)
    if done.returncode not in (0, 1):
        sys.exit(f"compare {' '.join(args)} failed: {done.stderr.decode()}")
    return done.stdout.decode("utf-8")


def row_line(row):
    deleted = " ЗАПИСЬ УДАЛЕНА " if row["deleted"] == "1" else " "
    additional = " ДОП.ШТРИХ-КОД " if row["additional"] == "1" else " "
    return (f'    "{row["name"]}". {deleted} {additional} ФАЙЛ: "{row["file"]}" '
            f'ЗАПИСЬ: {row["record"]} КАТЕГОРИЯ: {row["category"]}')


def check(exe, folder, expected_names):
    text = run(exe, folder)
    rows = list(csv.DictReader(io.StringIO(run(exe, "--format", "csv", folder), newline="")))
    failures = []
    at = 0
    for row in rows:
        found = text.find(row_line(row) + "\n", at)
        if found < 0:
            failures.append(f"not in the text report, or out of order: {row_line(row)!r}")
        else:
            at = found + 1
    remarks = len({row["remark"] for row in rows})
    if not text.rstrip("\r\n").endswith(f"Всего замечаний: {remarks}"):
        failures.append(f"{remarks} remarks in the CSV, the text report ends otherwise")
    names = {row["name"] for row in rows}
    failures += [f"name not read back: {name!r}" for name in expected_names - names]
    return failures


def main():
    exe = sys.argv[1]
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples")
    failures = check(exe, source, set())
    with tempfile.TemporaryDirectory() as folder:
        tricky = {'Сыр "Российский", 45%', "Кефир\r\n1 л", 'a,"b"'}
        write_export(os.path.join(folder, "a.dbf"),
                     [("2001234567893", 'Сыр "Российский", 45%', "Молочные, сыры", "0", "1"),
                      ("7", "Кефир\r\n1 л", "Молочные", "1", "0"),
                      ("12345678901234", "Длинный", "A", "0", "1")])
        write_export(os.path.join(folder, "b.dbf"),
                     [("2001234567893", 'a,"b"', "X", "1", "1"),
                      ("7", "Кефир", "Молочные", "0", "0"),
                      ("12345678901234", "длинный", "A", "0", "1")])
        failures += check(exe, folder, tricky)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
