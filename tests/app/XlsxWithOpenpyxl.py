#!/usr/bin/env python3
"""The workbooks read by openpyxl, a reader independent of the writer. The report: every row of
the text report is on sheet "Замечания", in the text report's order; barcodes, names and file
names are text cells (leading zeros kept, a name beginning with "=" no formula), record numbers
are numbers; a block of differing names says on each of its rows what the JSON says of it
(verdict, majority name, restricted code), and sheet "По штрих-кодам" has a row per block, the
different articles first, with the names' counts and the files that depart from the majority
name, as the JSON's rows give them; sheet "Сводка" names the folder, the files read and the
remark count. `rows`: every row the table reads (its JSON form), every value a text cell.

Usage: XlsxWithOpenpyxl.py PARIVOX_EXECUTABLE
       XlsxWithOpenpyxl.py --sheets WORKBOOK   (prints each sheet's name and row count)
       XlsxWithOpenpyxl.py --rows WORKBOOK SHEET   (prints the sheet's rows, cells by tabs)
"""
import json
import os
import subprocess
import sys
import tempfile

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from CsvWithPython import write_export  # noqa: E402

TEXT_COLUMNS = (2, 4, 5, 7)  # barcode, name, file, category
NUMBER_COLUMNS = (0, 3, 6)   # remark, names in the block, record


def compare(exe, *args):
    done = subprocess.run([exe, "compare", *args], capture_output=True, check=False)
    if done.returncode not in (0, 1):
        sys.exit(f"compare {' '.join(args)} failed: {done.stderr.decode()}")
    return done.stdout.decode("utf-8")


def row_line(cells):
    deleted = " ЗАПИСЬ УДАЛЕНА " if cells[8] == "да" else " "
    additional = " ДОП.ШТРИХ-КОД " if cells[9] == "да" else " "
    return (f'    "{cells[4]}". {deleted} {additional} ФАЙЛ: "{cells[5]}" '
            f'ЗАПИСЬ: {cells[6]} КАТЕГОРИЯ: {cells[7] or ""}')


def check(exe, folder, expected_texts):
    text = compare(exe, folder)
    with tempfile.TemporaryDirectory() as out:
        path = os.path.join(out, "report.xlsx")
        compare(exe, "--format", "xlsx", "-o", path, folder)
        book = openpyxl.load_workbook(path)
    failures = []
    if book.sheetnames != ["Замечания", "По штрих-кодам", "Сводка"]:
        failures.append(f"sheets {book.sheetnames}")
        return failures
    rows = list(book["Замечания"].iter_rows())
    at = 0
    for row in rows[1:]:
        for column in TEXT_COLUMNS:
            if row[column].value is not None and row[column].data_type != "s":
                failures.append(f"column {column} not text: {row[column].value!r}")
        for column in NUMBER_COLUMNS:
            if row[column].data_type != "n":
                failures.append(f"column {column} not a number: {row[column].value!r}")
        line = row_line([cell.value for cell in row])
        found = text.find(line + "\n", at)
        if found < 0:
            failures.append(f"not in the text report, or out of order: {line!r}")
        else:
            at = found + 1
    texts = {cell.value for row in rows[1:] for cell in row}
    failures += [f"not read back as written: {value!r}" for value in expected_texts - texts]
    remarks = {row[0].value for row in rows[1:]}
    summary = {row[0].value: row[1].value for row in book["Сводка"].iter_rows() if row[0].value}
    if summary.get("Всего замечаний") != len(remarks):
        failures.append(f"summary counts {summary.get('Всего замечаний')}, sheet {len(remarks)}")
    if summary.get("Папка") != folder:
        failures.append(f"summary folder {summary.get('Папка')!r}")
    if not text.rstrip("\r\n").endswith(f"Всего замечаний: {len(remarks)}"):
        failures.append(f"{len(remarks)} remarks in the workbook, the text report ends otherwise")
    return failures


VERDICT_TEXTS = {"same_article": "одно наименование", "different_articles": "разные товары"}


def check_blocks(exe, folder, *args):
    """The verdict columns and the blocks sheet against the JSON report of the same run."""
    report = json.loads(compare(exe, "--format", "json", *args, folder))
    with tempfile.TemporaryDirectory() as out:
        path = os.path.join(out, "report.xlsx")
        compare(exe, "--format", "xlsx", "-o", path, *args, folder)
        book = openpyxl.load_workbook(path)
    failures = []
    rows = list(book["Замечания"].iter_rows(values_only=True))
    if rows[0][12:] != ("Вывод", "Основное наименование", "Внутренний код"):
        failures.append(f"remarks sheet headings {rows[0][12:]}")
    for row in rows[1:]:
        remark = report["remarks"][row[0] - 1]
        expected = (None, None, None)
        if remark["kind"] == "names":
            expected = (VERDICT_TEXTS[remark["verdict"]], remark["majority_name"],
                        "да" if remark["restricted"] else None)
        if row[12:] != expected:
            failures.append(f"remark {row[0]}: {row[12:]}, the JSON says {expected}")

    blocks = [(number, remark) for number, remark in enumerate(report["remarks"], 1)
              if remark["kind"] == "names"]
    blocks.sort(key=lambda block: block[1]["verdict"] != "different_articles")
    expected_rows = []
    for number, remark in blocks:
        majority = remark["majority_name"]
        counts = {name["name"]: name for name in remark["names"]}
        departing = []
        for row in remark["rows"]:
            if row["name"].casefold() != majority.casefold() and row["file"] not in departing:
                departing.append(row["file"])
        departing.sort(key=report["files"].index)
        others = "; ".join(f"{name['name']} (строк: {name['rows']}, файлов: {name['files']})"
                           for name in remark["names"] if name["name"] != majority)
        expected_rows.append((number, remark["barcode"], VERDICT_TEXTS[remark["verdict"]],
                              "да" if remark["restricted"] else None, len(remark["names"]),
                              majority, counts[majority]["rows"], counts[majority]["files"],
                              others or None, "; ".join(departing) or None))
    sheet = list(book["По штрих-кодам"].iter_rows(values_only=True))
    if sheet[0][0] != "№" or len(sheet[0]) != 10:
        failures.append(f"blocks sheet headings {sheet[0]}")
    if sheet[1:] != expected_rows:
        failures.append(f"blocks sheet {sheet[1:]}, the JSON says {expected_rows}")
    return failures


def check_rows(exe, file):
    done = subprocess.run([exe, "rows", "--format", "json", file], capture_output=True, check=True)
    table = json.loads(done.stdout)
    with tempfile.TemporaryDirectory() as out:
        path = os.path.join(out, "rows.xlsx")
        subprocess.run([exe, "rows", "--format", "xlsx", "-o", path, file], check=True)
        sheet = openpyxl.load_workbook(path)["Записи"]
    cells = list(sheet.iter_rows(values_only=True))
    failures = []
    if list(cells[0][2:]) != table["fields"]:
        failures.append(f"{file}: header {cells[0]}")
    if len(cells) - 1 != len(table["rows"]):
        failures.append(f"{file}: {len(cells) - 1} rows in the workbook, {len(table['rows'])} read")
    for line, row in zip(cells[1:], table["rows"]):
        values = [row["values"][name] for name in table["fields"]]
        if line[0] != row["record"] or list(line[2:]) != values:
            failures.append(f"{file}: {line} against {row}")
    return failures


def main():
    if sys.argv[1] == "--sheets":
        book = openpyxl.load_workbook(sys.argv[2])
        for sheet in book.worksheets:
            print(f"{sheet.title}\t{sheet.max_row}")
        return 0
    if sys.argv[1] == "--rows":
        sheet = openpyxl.load_workbook(sys.argv[2])[sys.argv[3]]
        for row in sheet.iter_rows(values_only=True):
            print("\t".join("" if value is None else str(value) for value in row))
        return 0
    exe = sys.argv[1]
    samples = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                            "samples"))
    failures = check(exe, samples, set())
    for name in sorted(os.listdir(samples)):
        if name.endswith(".dbf"):
            failures += check_rows(exe, os.path.join(samples, name))
    with tempfile.TemporaryDirectory() as folder:
        tricky = {"=1+1", "0012345678905", "4600000000001", "+7 (495)", "Сыр \"Российский\""}
        write_export(os.path.join(folder, "a.dbf"),
                     [("0012345678905", "=1+1", "=SUM(A1)", "0", "1"),
                      ("4600000000001", "+7 (495)", "Молочные", "1", "0"),
                      ("4600000000001", "Сыр \"Российский\"", "Молочные", "0", "1")])
        write_export(os.path.join(folder, "b.dbf"),
                     [("0012345678905", "2", "X", "0", "0"),
                      ("4600000000001", "Кефир", "Молочные", "0", "1")])
        failures += check(exe, folder, tricky)
        failures += check_rows(exe, os.path.join(folder, "a.dbf"))
    with tempfile.TemporaryDirectory() as folder:
        # Both verdicts, a tie (the Kvas), restricted codes of 13 and 8 digits, a block of three
        # names and an EAN remark.
        write_export(os.path.join(folder, "a.dbf"),
                     [("2001234567893", "Квас Колос 1,5 л", "Напитки", "0", "1"),
                      ("4601234567893", "Кола 0,5 л", "Напитки", "0", "1"),
                      ("4601234567893", "Кола 0,5 л", "Напитки", "0", "1"),
                      ("20123451", "Хот-дог", "Кухня", "0", "1"),
                      ("abc", "Чай", "Напитки", "0", "1")])
        write_export(os.path.join(folder, "b.dbf"),
                     [("2001234567893", "КВАС КОЛОС 1.5Л", "Напитки", "0", "1"),
                      ("4601234567893", "Кола 1,5 л", "Напитки", "0", "1"),
                      ("20123451", "Хот дог", "Кухня", "0", "1"),
                      ("20123451", "хот дог", "Кухня", "0", "1")])
        write_export(os.path.join(folder, "c.dbf"),
                     [("4601234567893", "кола 0,5 Л", "Напитки", "0", "1"),
                      ("4601234567893", "Кола Зеро 0,5 л", "Напитки", "1", "1")])
        failures += check(exe, folder, {"Кола Зеро 0,5 л"})
        failures += check_blocks(exe, folder)
        failures += check_blocks(exe, folder, "--verdict", "different_articles")
    with tempfile.TemporaryDirectory() as folder:
        # A block of more names than a cell's 32,767 characters can list: the list is cut where
        # a name ends and says how many are left out.
        names = [f"Товар номер {i:04d} " + "длинное наименование " * 2 for i in range(600)]
        write_export(os.path.join(folder, "a.dbf"),
                     [("4601234567893", name, "Разное", "0", "1") for name in names])
        failures += check(exe, folder, set())
        with tempfile.TemporaryDirectory() as out:
            path = os.path.join(out, "report.xlsx")
            compare(exe, "--format", "xlsx", "-o", path, folder)
            others = openpyxl.load_workbook(path)["По штрих-кодам"]["I2"].value
        listed = others.count("(строк: 1, файлов: 1)")
        if len(others) > 32767 or not others.endswith(f"; … ещё {599 - listed}") or listed < 300:
            failures.append(f"a long list of names cut as {len(others)} characters, "
                            f"{listed} names, ending {others[-40:]!r}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
