#!/usr/bin/env python3
"""A query over a large TotalSummaryWorkbook against openpyxl reading the same
three sheets in read-only mode, on the same file, in the same run.

    bench/query/compare_openpyxl.py [--cli PATH/TO/landuo-cli] [--rows N] [--runs N] [--keep PATH]

The workbook holds N rows in each of 01_进项, 02_销项 and 03_费用 and 3 N rows in
00_总表 (default N = 200,000), written straight as XML (inline texts, numbers as
<v>) as the program's own writer does. Each side runs in a process of its own,
started cold, `--runs` times (default 3); the figures are the medians of CPU
time (user + system) and the peak resident memory. Run it with Debian's python3 (python3-openpyxl).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

HEADERS = ["参考序号", "发票种类", "发票号码", "卖方公司", "发票内容", "金额", "税率", "税额", "价税合计",
           "发票日期", "买方公司", "买方ID", "卖方ID", "发票名称", "发票代码", "录入日期", "结算方式", "结算日期"]
SHEETS = ["00_总表", "01_进项", "02_销项", "03_费用"]
PLACES = ["北京", "上海", "杭州", "广州", "成都", "南京", "苏州市姑苏区", "某某"]
CONTENTS = ["*餐饮服务*餐饮费", "*运输服务*客运服务费", "*信息技术服务*软件维护", "*现代服务*专利咨询",
            "*电子元件*伺服电机", "*住宿服务*住宿费", "*成品油*92号汽油", "*办公用品*打印纸"]

OPENPYXL_TASK = """
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
n = 0
for name in ('01_进项', '02_销项', '03_费用'):
    for row in wb[name].iter_rows(values_only=True):
        n += 1
print('rows=%d' % n)
for line in open('/proc/self/status'):
    if line.startswith('VmHWM:'):
        print('peak_MB=%.1f' % (int(line.split()[1]) / 1024.0))
"""


def col(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


REFS = [col(c + 1) for c in range(len(HEADERS))]


def esc(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def sheet_xml(rows, out):
    out.write(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
    head = "".join('<c r="%s1" t="inlineStr"><is><t>%s</t></is></c>' % (REFS[c], h) for c, h in enumerate(HEADERS))
    out.write(('<row r="1">%s</row>' % head).encode())
    buf = []
    for i in range(rows):
        serial = i + 1
        month = i * 60 // max(rows, 1)
        ym = "%d%02d" % (2021 + month // 12, month % 12 + 1)
        day = ym[:4] + "-" + ym[4:] + "-"
        amount = 10 + (serial * 7919 % 100000) / 100.0
        texts = [ym + "%04d" % (i % 9999 + 1), "数电普票", "2511200000%010d" % serial,
                 PLACES[serial % 8] + "第%d商贸有限公司" % (serial % 500), CONTENTS[serial % 8], None, "6%",
                 None, None, day + "05", "本公司有限公司", "91110000MA00000001",
                 "91310000MA%08d" % (serial % 500), "电子发票（普通发票）", "---", day + "20", "公账已付", day + "25"]
        nums = {5: amount, 7: round(amount * 0.06, 2), 8: round(amount * 1.06, 2)}
        r = i + 2
        cells = []
        for c, t in enumerate(texts):
            if c in nums:
                cells.append('<c r="%s%d"><v>%r</v></c>' % (REFS[c], r, nums[c]))
            else:
                cells.append('<c r="%s%d" t="inlineStr"><is><t>%s</t></is></c>' % (REFS[c], r, esc(t)))
        buf.append('<row r="%d">%s</row>' % (r, "".join(cells)))
        if len(buf) >= 5000:
            out.write("".join(buf).encode())
            buf = []
    out.write("".join(buf).encode())
    out.write(b"</sheetData></worksheet>")


def make_workbook(path, rows):
    ct = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
          '<Default Extension="xml" ContentType="application/xml"/>'
          '<Override PartName="/xl/workbook.xml" '
          'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
          "".join('<Override PartName="/xl/worksheets/sheet%d.xml" '
                  'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (k + 1)
                  for k in range(len(SHEETS))) + '</Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'officeDocument" Target="xl/workbook.xml"/></Relationships>')
    wb = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
          'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' +
          "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (s, k + 1, k + 1) for k, s in enumerate(SHEETS)) +
          '</sheets></workbook>')
    wbrels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
              "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                      'relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (k + 1, k + 1)
                      for k in range(len(SHEETS))) + '</Relationships>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr("[Content_Types].xml", ct)
        z.writestr("_rels/.rels", rels)
        z.writestr("xl/workbook.xml", wb)
        z.writestr("xl/_rels/workbook.xml.rels", wbrels)
        for k, s in enumerate(SHEETS):
            with z.open("xl/worksheets/sheet%d.xml" % (k + 1), "w", force_zip64=True) as out:
                sheet_xml(rows * 3 if k == 0 else rows, out)


def timed(cmd, cwd):
    """CPU seconds (user + system) and peak resident MB of one cold run of `cmd`;
    CPU time, so that other work on a shared machine does not count."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, rusage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit("failed: %s" % " ".join(cmd))
    return rusage.ru_utime + rusage.ru_stime, rusage.ru_maxrss / 1024.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", default=os.path.join(ROOT, "build", "bin", "landuo-cli"))
    ap.add_argument("--rows", type=int, default=200000)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--keep", help="write the workbook here (and reuse it when it exists)")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        book = args.keep or os.path.join(scratch, "综合汇总.xlsx")
        if not os.path.exists(book):
            t = time.monotonic()
            make_workbook(book, args.rows)
            print("workbook: %d rows per query sheet, %.0f MB, written in %.0f s" %
                  (args.rows, os.path.getsize(book) / 1e6, time.monotonic() - t))
        query = [args.cli, "query", book, "--from", "2021-01-01", "--to", "2025-12-31", "--object", "全部",
                 "--condition", "一般分类统计"]
        py = ["/usr/bin/python3", "-c", OPENPYXL_TASK, book]
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(timed(query, scratch))
            theirs.append(timed(py, scratch))
        ow = statistics.median(w for w, _ in ours)
        om = max(m for _, m in ours)
        tw = statistics.median(w for w, _ in theirs)
        tm = max(m for _, m in theirs)
        print("landuo-cli query (一般分类统计, 全部): %.2f s CPU, peak %.0f MB" % (ow, om))
        print("openpyxl read-only, the three sheets: %.2f s CPU, peak %.0f MB" % (tw, tm))
        print("ratio: %.2f" % (ow / tw))


if __name__ == "__main__":
    main()
