#!/usr/bin/env python3
"""Load, change one cell in, and save a summary-like workbook of 50,000 rows x 18
columns: the xlsx layer (bench_xlsx) against openpyxl, on the same file, in the
same run. Prints the time and the peak memory of each, and the ratio.

    bench/xlsx/compare_openpyxl.py [--bench PATH/TO/bench_xlsx] [--rows N] [--runs N]

The workbook is written by openpyxl, as summary workbooks are. Each side runs in a
process of its own, started cold, `--runs` times (default 3); the figures are the
medians. Run it with Debian's python3 (python3-openpyxl).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

HEADERS = ["参考序号", "发票种类", "发票号码", "卖方公司", "发票内容", "金额", "税率", "税额", "价税合计",
           "发票日期", "买方公司", "买方ID", "卖方ID", "发票名称", "发票代码", "录入日期", "结算方式", "结算日期"]

OPENPYXL_TASK = """
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
ws.cell(row=2, column=2).value = '已改'
wb.save(sys.argv[2])
""" + """
for line in open('/proc/self/status'):
    if line.startswith('VmHWM:'):
        print('peak_MB=%.1f' % (int(line.split()[1]) / 1024.0))
"""


def make_workbook(path, rows):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "00_总表"
    ws.append(HEADERS)
    for r in range(1, rows + 1):
        amount = (r % 9973) * 1.37 + 10
        ws.append(["2026%02d%04d" % (r % 12 + 1, r % 10000), "数电专票", "2653791197010%07d" % r,
                   "云南某某供应商%d有限公司" % (r % 500), "*经营租赁*通行费", round(amount, 2), "13%",
                   round(amount * 0.13, 2), round(amount * 1.13, 2), "2026-01-%02d" % (r % 28 + 1),
                   "云南溯源科技有限公司", "915300007194052520", "91530000291993%03dP" % (r % 1000),
                   "电子发票（增值税专用发票）", "---", "2026-02-01", "公账已付", "2026-02-10"])
    wb.save(path)


def run(argv, expect):
    """Runs a command; its wall time in seconds and its peak resident memory in MB,
    which the command reports itself as peak_MB=... (its own high-water mark; the
    rusage of a child would count this script's memory too)."""
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        proc = subprocess.run(argv, stdout=out, stderr=subprocess.STDOUT)
        elapsed = time.perf_counter() - start
        out.seek(0)
        text = out.read().decode(errors="replace")
    peak = re.search(r"peak_MB=([0-9.]+)", text)
    if proc.returncode != 0 or expect not in text or not peak:
        sys.exit("failed: %s\n%s" % (" ".join(argv), text))
    return elapsed, float(peak.group(1))


def find_bench():
    candidates = []
    if os.environ.get("LANDUO_BUILD_DIR"):
        candidates.append(os.path.join(os.environ["LANDUO_BUILD_DIR"], "bin", "bench_xlsx"))
    candidates.append(os.path.join(ROOT, "build", "bin", "bench_xlsx"))
    for c in candidates:
        if os.access(c, os.X_OK):
            return c
    sys.exit("bench_xlsx not found; build it (target bench_xlsx) or pass --bench")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", help="path of the bench_xlsx executable")
    parser.add_argument("--rows", type=int, default=50000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--make", metavar="PATH", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.make:
        make_workbook(args.make, args.rows)
        return
    bench = args.bench or find_bench()

    with tempfile.TemporaryDirectory() as tmp:
        book = os.path.join(tmp, "summary.xlsx")
        print("writing %d x %d workbook with openpyxl ..." % (args.rows, len(HEADERS)), flush=True)
        # In a process of its own, so that this script stays small.
        subprocess.run([sys.executable, os.path.abspath(__file__), "--make", book, "--rows", str(args.rows)],
                       check=True)
        print("workbook: %.1f MB" % (os.path.getsize(book) / 1e6))

        ours, theirs = [], []
        for i in range(args.runs):
            # One cold process per run: open, change one cell, save, once.
            ours.append(run([bench, "--workbook=" + book, "--benchmark_filter=BM_OpenChangeSave",
                             "--benchmark_min_time=0", "--benchmark_repetitions=1"], expect="BM_OpenChangeSave"))
            theirs.append(run([sys.executable, "-c", OPENPYXL_TASK, book, os.path.join(tmp, "openpyxl.xlsx")],
                              expect="peak_MB="))
            print("run %d: xlsx layer %.2f s, openpyxl %.2f s" % (i + 1, ours[-1][0], theirs[-1][0]), flush=True)

        t_ours = statistics.median(t for t, _ in ours)
        t_theirs = statistics.median(t for t, _ in theirs)
        m_ours = max(m for _, m in ours)
        m_theirs = max(m for _, m in theirs)
        print()
        print("%-22s %12s %14s" % ("open+change+save", "time (s)", "peak RSS (MB)"))
        print("%-22s %12.2f %14.0f" % ("xlsx layer", t_ours, m_ours))
        print("%-22s %12.2f %14.0f" % ("openpyxl " + openpyxl_version(), t_theirs, m_theirs))
        print("ratio (openpyxl / xlsx layer): %.1fx" % (t_theirs / t_ours))


def openpyxl_version():
    import openpyxl
    return openpyxl.__version__


if __name__ == "__main__":
    main()
