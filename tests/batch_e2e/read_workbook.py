#!/usr/bin/env python3
"""Dumps a summary workbook as JSON with openpyxl, an xlsx reader independent
of the program: sheet names in order, and per sheet its rows (each cell as
[type, value]) and the widths of columns A-P."""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def cell(v):
    if v is None:
        return ["empty", None]
    if isinstance(v, bool):
        return ["bool", v]
    if isinstance(v, (int, float)):
        return ["number", v]
    return ["text", str(v)]


def main(path):
    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames, "data": {}}
    for ws in wb.worksheets:
        rows = [[cell(v) for v in row] for row in ws.iter_rows(values_only=True)]
        widths = [ws.column_dimensions[get_column_letter(c)].width for c in range(1, 17)]
        out["data"][ws.title] = {"rows": rows, "widths": widths}
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
