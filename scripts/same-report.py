#!/usr/bin/env python3
"""same-report.py FORM A B: whether two reports of `parivox compare` in FORM (text-utf8,
text-cp1251, csv, json, xlsx) are the same bytes but for the times of the run: the text's first
and last lines' leading time, the JSON's "start" and "end", the workbook's start and end cells
and its document properties' times. Prints where they differ; exit status 1 then."""
import io
import re
import sys
import zipfile

TEXT_TIME = re.compile(rb"^\d\d\.\d\d\.\d{4} \d{1,2}:\d\d:\d\d(?= - )")
JSON_TIME = re.compile(rb'^(  "(?:start|end)": )"[^"]*"(,?\r?\n?)$')
CORE_TIME = re.compile(rb"(<dcterms:(created|modified)[^>]*>)[^<]*(</dcterms:\2>)")
# The summary sheet: a label in column A, the time in column B of the same row.
SUMMARY_LABEL = re.compile(r'<c r="A(\d+)"[^>]*t="inlineStr"><is><t>(Начало|Окончание)</t>'
                           .encode())


def mask_text(data):
    lines = data.splitlines(keepends=True)
    content = [i for i, line in enumerate(lines) if line.strip()]
    for i in content[:1] + content[-1:]:
        lines[i] = TEXT_TIME.sub(b"TIME", lines[i])
    return b"".join(lines)


def mask_json(data):
    return b"".join(JSON_TIME.sub(rb'\1"TIME"\2', line)
                    for line in data.splitlines(keepends=True))


def mask_sheet(data):
    for row in SUMMARY_LABEL.findall(data):
        cell = re.compile(rb'(<c r="B' + row[0] + rb'"[^>]*><v>)[^<]*(</v>)')
        data = cell.sub(rb"\1TIME\2", data)
    return data


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def report(what, a, b):
    at = first_difference(a, b)
    print(f"{what}: differs at byte {at} (sizes {len(a)} and {len(b)}):")
    print(f"    {a[max(0, at - 60):at + 60]!r}")
    print(f"    {b[max(0, at - 60):at + 60]!r}")


def same_workbook(name, a, b):
    za, zb = zipfile.ZipFile(io.BytesIO(a)), zipfile.ZipFile(io.BytesIO(b))
    entries_a = [(i.filename, i.date_time, i.compress_type) for i in za.infolist()]
    entries_b = [(i.filename, i.date_time, i.compress_type) for i in zb.infolist()]
    if entries_a != entries_b:
        print(f"{name}: the workbooks' entries differ:\n    {entries_a}\n    {entries_b}")
        return False
    same = True
    for entry, _, _ in entries_a:
        data_a, data_b = za.read(entry), zb.read(entry)
        if entry == "docProps/core.xml":
            data_a, data_b = CORE_TIME.sub(rb"\1TIME\3", data_a), CORE_TIME.sub(rb"\1TIME\3", data_b)
        elif entry.startswith("xl/worksheets/"):
            data_a, data_b = mask_sheet(data_a), mask_sheet(data_b)
        if data_a != data_b:
            report(f"{name}, {entry}", data_a, data_b)
            same = False
    return same


def main():
    form, path_a, path_b = sys.argv[1:4]
    with open(path_a, "rb") as f:
        a = f.read()
    with open(path_b, "rb") as f:
        b = f.read()
    name = f"{path_b} ({form})"
    if form == "xlsx":
        return 0 if same_workbook(name, a, b) else 1
    mask = {"text-utf8": mask_text, "text-cp1251": mask_text, "json": mask_json}.get(
        form, lambda data: data)
    a, b = mask(a), mask(b)
    if a != b:
        report(name, a, b)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
