#!/usr/bin/python3
"""Runs `landuo-cli compare` on real platform exports against a few month
workbooks made here, and keeps what it printed and saved, so that two builds
can be checked for the same output:

    scripts/compare_outputs.py --cli OLD/landuo-cli --out /tmp/before
    scripts/compare_outputs.py --cli build/bin/landuo-cli --out /tmp/after
    diff -r /tmp/before /tmp/after

The month workbooks hold the export's own numbers and others, as text, as
number cells, with an empty row in between, a total row at the end, numbers
stored as shared strings and as inline strings, and brackets in names.
(The command saves no file; the window's "保存" writes the lists through
save_comparison, which takes the same lists.)
"""
import argparse
import os
import shutil
import subprocess
import zipfile

import openpyxl

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXPORTS = [
    "/work/shared/samples/platform/全量发票查询导出结果-2026年1月.xlsx",
]
TITLES = ["参考序号", "发票种类", "发票号码", "卖方公司", "发票内容", "金额", "税率", "税额", "价税合计",
          "发票日期", "买方公司", "买方ID", "卖方ID", "发票名称", "发票代码", "录入日期"]


def export_rows(path):
    wb = openpyxl.load_workbook(path, read_only=True)
    rows = list(wb["发票基础信息"].iter_rows(values_only=True))
    head = rows[0]
    number, digital, seller = head.index("发票号码"), head.index("数电发票号码"), head.index("销方名称")
    out = []
    for r in rows[1:]:
        n = r[number] if r[number] not in (None, "", "--") else r[digital]
        if n:
            out.append((str(n), r[seller] or ""))
    return out


def month_book(path, invoices, *, numbers_as_numbers=False, gap=False, total=True, shared=False):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name in ["00_总表", "01_进项", "02_销项", "03_费用"]:
        ws = wb.create_sheet(name)
        ws.append(TITLES)
        if name != "00_总表":
            continue
        for k, (number, seller) in enumerate(invoices, start=1):
            if gap and k == 3:
                ws.append([])
            value = int(number) if numbers_as_numbers and number.isdigit() and len(number) <= 15 else number
            ws.append([f"202601{k:04d}", "数电普票", value, seller, "*餐饮服务*餐费", 100 + k * 0.01, "1%",
                       1.0, 101 + k * 0.01, "2026-01-20", "云南溯源科技有限公司", "915300007194052520",
                       "", "电子发票（普通发票）", "", "2026-02-02"])
        if total:
            ws.append(["合计：", "", "", "", "", 1, "", 2, 3])
    wb.save(path)
    if shared:
        # openpyxl writes inline strings; LibreOffice, like Excel, shared ones.
        out = os.path.dirname(path) + "/lo"
        subprocess.run(["libreoffice", "--headless", "--calc", "--convert-to", "xlsx", "--outdir", out, path],
                       check=True, capture_output=True)
        os.replace(os.path.join(out, os.path.basename(path)), path)


def cases(invoices):
    some = invoices[: len(invoices) // 2]
    others = [("1" + n[1:], s) for n, s in invoices[:5]] + [("/", "（默认）铁路"), ("25000000000000000001", "某(测试)公司")]
    return {
        "all": dict(invoices=invoices),
        "half_and_others": dict(invoices=some + others, gap=True),
        "numbers_as_cells": dict(invoices=some + [("12345678", "号码为数字的公司")], numbers_as_numbers=True),
        "no_total_shared": dict(invoices=others + some[:7], total=False, shared=True),
        "only_header": dict(invoices=[], total=False),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", default=os.path.join(ROOT, "build/bin/landuo-cli"))
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    shutil.rmtree(a.out, ignore_errors=True)
    work = os.path.join(a.out, "work")
    os.makedirs(work)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for e, export in enumerate(EXPORTS):
        invoices = export_rows(export)
        for name, kw in cases(invoices).items():
            summary = os.path.join(work, f"2026-01_00_发票汇总_{e}_{name}.xlsx")
            month_book(summary, **kw)
            for extra in ([], ["--issued", export], ["--json"]):
                tag = f"{e}_{name}" + "".join(x.replace("-", "_") for x in extra if x.startswith("--"))
                run = subprocess.run([a.cli, "compare", export, summary] + extra, capture_output=True, env=env)
                with open(os.path.join(a.out, tag + ".out"), "wb") as f:
                    f.write(run.stdout + b"\n--- stderr\n" + run.stderr + f"\n--- exit {run.returncode}\n".encode())
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
