#!/usr/bin/env bash
# Every job command of landuo-cli, run on the real samples the way a bookkeeper
# would script a month, and the files it writes read back with readers that share
# nothing with the program: openpyxl for workbooks, pypdf for PDFs, LibreOffice for
# Word documents. Usage: commands_test.sh LANDUO_CLI SAMPLES_DIR MYLIB_DIR
set -euo pipefail
cli=$1
samples=$2
mylib=$3
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# run STATUS ARGS...: landuo-cli with ARGS must exit with STATUS; out.txt and err.txt keep what it said.
run() {
  local want=$1
  shift
  set +e
  "$cli" "$@" >out.txt 2>err.txt
  local got=$?
  set -e
  if [ "$got" != "$want" ]; then
    cat out.txt err.txt >&2
    fail "landuo-cli $* exited with $got, expected $want"
  fi
}
# check PYTHON ARGS...: an assertion script over the files.
check() {
  local code=$1
  shift
  "$py" -W ignore -c "import sys, openpyxl
def rows(path, sheet):
    return [list(r) for r in openpyxl.load_workbook(path)[sheet].iter_rows(values_only=True)]
def col(path, sheet, title):
    rs = rows(path, sheet)
    return rs[0].index(title)
$code" "$@" || fail "check failed: $code"
}
unchanged() { cmp -s "$1" "$2" || fail "$1 was changed by a refused command"; }
# The text of a Word document, through LibreOffice.
docx_text() {
  soffice --headless --cat "$1" 2>/dev/null
}

# ---- help, usage errors --------------------------------------------------------
run 0 help manual
grep -q -- "--workbook" out.txt || fail "help manual lists no --workbook"
run 0 manual --help
grep -q "发票种类" out.txt || fail "manual --help has no Chinese descriptions"
run 0 help pdf watermark
run 2 help no-such-command
run 2 no-such-command
run 2 manual --no-such-option
run 0 help
for c in recognise lines batch company compare query financial-book data; do
  grep -q "^  $c " out.txt || fail "help does not list $c"
done
# Every command answers --help in Chinese, refuses an unknown option as a usage error.
for c in recognise lines batch company compare query financial-book data; do
  run 0 "$c" --help
  grep -q "用法：landuo-cli $c" out.txt || fail "$c --help: $(cat out.txt)"
  grep -q -- "--json" out.txt || fail "$c --help lists no --json"
  run 2 "$c" --no-such-option
done
# json STATUS: out.txt is one JSON object with that status and the usual members.
json() {
  check 'import json
o = json.loads(open("out.txt").read())
assert o["status"] == sys.argv[1], o
assert {"counts", "files", "messages", "lines"} <= o.keys(), o' "$1"
}

# ---- the month's workbook from the batch run -------------------------------------
run 0 company 云南溯源科技有限公司 915300007194052520
mkdir inv
cp "$samples"/invoices/fixtures_过路费发票_2026年1月_*.pdf "$samples"/invoices/fixtures_过路费发票_2026年2月_*.pdf inv/
run 1 batch no-such-folder --json
json refused
run 0 batch inv --no-rename --no-merge --json
json done
check '
import json
o = json.load(open("out.txt"))
assert o["counts"]["booked"] == 4 and len(o["files"]) == 1 and o["files"][0].endswith(".xlsx"), o
assert any("正在处理" in l for l in o["lines"]), o' 
summary=$(ls inv/*发票汇总*.xlsx)
second="$summary"

# ---- recognise, lines, compare, query, financial-book, data with --json -----------------
run 0 recognise "$samples"/invoices/test_585.pdf --json
json done
check '
import json
o = json.load(open("out.txt"))
assert o["counts"]["files"] == 1 and o["invoices"][0]["outcome"] == "record", o'
run 0 lines --json "$samples"/invoices/test_585.pdf no-such.pdf
json done
check '
import json
d = json.load(open("out.txt"))["documents"]
assert d[0]["pages"] >= 1 and d[0]["lines"] and "error" in d[1], d'
run 0 compare "$samples/platform/全量发票查询导出结果-2026年1月.xlsx" "$summary" --json
json done
check '
import json
o = json.load(open("out.txt"))
assert o["counts"]["platform_only"] == len(o["platform_only"]) > 0, o
assert o["counts"]["summary_only"] == len(o["summary_only"]), o'
run 1 compare no-such.xlsx "$summary" --json
json refused
# The shipped files are there in an installed or fully built tree only: the status says which.
set +e
"$cli" data --json >out.txt 2>err.txt
status=$?
set -e
json "$([ $status = 0 ] && echo done || echo refused)"
run 0 financial-book --json
json done

# ---- manual ----------------------------------------------------------------------
cp "$summary" before.xlsx
run 1 manual --workbook "$summary" --kind 出租车票 --content 出租车：从机场到公司 --amount 0
unchanged "$summary" before.xlsx
run 0 manual --workbook "$summary" --kind 出租车票 --content 出租车：从机场到公司 --amount 100 --rate 3% \
  --seller 昆明出租车公司 --number 00112233 --date 2026-01-05 --recorded 2026-01-20 --json
check 'import json; o = json.load(open("out.txt")); assert o["status"] == "done" and o["counts"]["booked"] == 1, o' 
check '
rs = rows(sys.argv[1], "03_费用")
row = [r for r in rs if r[2] == "00112233"][0]
assert row[1] == "出租车票" and row[5] == 100 and row[7] == 3 and row[8] == 103, row
assert rs[-1][4] == "合计：" and abs(rs[-1][8] - sum(r[8] for r in rs[1:-1])) < 1e-9, rs[-1]
assert [r for r in rows(sys.argv[1], "00_总表") if r[2] == "00112233"]' "$summary"
# A special invoice typed in from a JSON file: one the platform export lists with item lines.
cat >special.json <<'JSON'
{"kind": "数电专票", "number": "26537000000000484922", "seller": "中招国际招标有限公司云南分公司",
 "content": "*现代服务*招标代理服务费", "amount": "7332.08", "rate": "6%", "tax": "439.92", "total": "7772.00",
 "date": "2026-01-27", "recorded": "2026-01-28", "seller-id": "91530100582370297L", "code": "---"}
JSON
run 0 manual --workbook "$summary" --from-json special.json
check 'assert [r for r in rows(sys.argv[1], "01_进项") if r[2] == "26537000000000484922" and r[8] == 7772]' "$summary"

# ---- paper-import, remarks, details (a copy of the real export with one paper
# invoice and one remark, as the platform lists them) ---------------------------------
export=全量发票查询导出结果-2026年1月.xlsx
"$py" -W ignore - "$samples/platform/全量发票查询导出结果-2026年1月.xlsx" "$export" <<'PY'
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["发票基础信息"]
h = [c.value for c in ws[1]]
for r in ws.iter_rows(min_row=2):
    if r[h.index("数电发票号码")].value == "26532000000164714506":
        r[h.index("发票票种")].value = "增值税专用发票"
        r[h.index("发票代码")].value = "5300201130"
        r[h.index("发票号码")].value = "01234567"
ws = wb["信息汇总表"]
h = [c.value for c in ws[1]]
for r in ws.iter_rows(min_row=2):
    if r[h.index("数电发票号码")].value == "26537911970100031554":
        r[h.index("备注")].value = "车牌号:云A12345"
wb.save(sys.argv[2])
PY
run 0 paper-import --received "$export" --summary "$summary"
check '
row = [r for r in rows(sys.argv[1], "00_总表") if r[2] == "01234567"][0]
assert row[1] == "纸质专票" and row[8] == 1090 and row[15], row
assert [r for r in rows(sys.argv[1], "01_进项") if r[2] == "01234567"]' "$summary"
cp "$summary" before.xlsx
run 1 paper-import --received "$export" --summary "$summary"
unchanged "$summary" before.xlsx
run 0 remarks --received "$export" --summary "$summary"
check '
c = col(sys.argv[1], "00_总表", "备注")
assert [r for r in rows(sys.argv[1], "00_总表") if r[2] == "26537911970100031554" and r[c] == "车牌号:云A12345"]' "$summary"
"$py" -W ignore - book.xlsx <<'PY'
import sys, openpyxl
wb = openpyxl.Workbook()
titles = ["参考序号", "发票种类", "发票号码", "卖方公司", "货物或应税劳务名称", "规格型号", "单位", "数量",
          "单价", "金额", "税率", "税额", "价税合计", "发票日期"]
for name in ("VAT_Special_Buy", "VAT_Special_Sales"):
    wb.create_sheet(name).append(titles)
del wb["Sheet"]
wb.save(sys.argv[1])
PY
run 0 details --received "$export" --issued "$export" --summary "$summary" --book book.xlsx
check 'assert [r for r in rows("book.xlsx", "VAT_Special_Buy") if r[2] == "26537000000000484922"]'
cp book.xlsx before.xlsx
run 1 details --received "$export" --summary "$summary" --book no-such-book.xlsx
unchanged book.xlsx before.xlsx

# ---- cumulative, settle ------------------------------------------------------------
run 0 cumulative --month "$summary" --output total.xlsx
check '
h = rows("total.xlsx", "01_进项")[0]
assert "结算方式" in h and "结算日期" in h, h
assert [s.title for s in openpyxl.load_workbook("total.xlsx")] == ["00_总表", "01_进项", "02_销项", "03_费用"]'
cp total.xlsx before.xlsx
run 1 cumulative --month "$summary" --output total.xlsx
unchanged total.xlsx before.xlsx
# The month is settled into a cumulative workbook that holds none of its invoices yet.
"$py" -W ignore -c '
import openpyxl
wb = openpyxl.load_workbook("total.xlsx")
for ws in wb:
    if ws.max_row > 1:
        ws.delete_rows(2, ws.max_row - 1)
wb.save("total.xlsx")'
cp total.xlsx before.xlsx
"$py" -W ignore -c '
import sys, openpyxl
rs = list(openpyxl.load_workbook(sys.argv[1])["03_费用"].iter_rows(values_only=True))[1:-1]
with open("cash.csv", "w") as f:
    f.write("参考序号,结算方式,结算日期\n")
    for r in rs:
        f.write("%s,现金已付,2026-01-25\n" % r[0])
open("month.txt", "w").write(str(rs[0][0])[:6])
open("settled.txt", "w").write(str(len(rs)))' "$second"
month=$(cat month.txt)
echo "bogus,现金已收,2026-01-25" >bad.csv
run 1 settle --month "$second" --sheet 03_费用 --total total.xlsx --csv bad.csv
unchanged total.xlsx before.xlsx
run 0 settle --month "$second" --sheet 03_费用 --total total.xlsx --csv cash.csv --json
check '
import json
n = int(open("settled.txt").read())
assert n >= 2 and json.load(open("out.txt"))["counts"]["saved"] == n
c = col("total.xlsx", "03_费用", "结算方式")
rs = rows("total.xlsx", "03_费用")
assert sum(1 for r in rs if r[c] == "现金已付") == n, rs'
cp total.xlsx before.xlsx
run 1 settle --month "$second" --sheet 03_费用 --total total.xlsx --csv cash.csv
unchanged total.xlsx before.xlsx

# ---- query (the invoices just settled) ------------------------------------------------------
run 0 query total.xlsx --from 2026-01-01 --to 2026-12-31 --object 费用 --condition 显示详细清单 --json
json done
check '
import json
t = json.load(open("out.txt"))["table"]
assert len(t["rows"]) >= int(open("settled.txt").read()) and all(len(r) == len(t["columns"]) for r in t["rows"]), t'
run 1 query total.xlsx --from 2026-13-01 --to 2026-12-31 --object 费用 --condition 显示详细清单 --json
json refused
run 2 query total.xlsx --from 2026-01-01

# ---- contracts (no book where the setting points: refused, nothing written) --------------
run 1 contracts --month "$summary" --sheet 01_进项 --book no-such-book.xlsx

# ---- reimbursement-list, reports ---------------------------------------------------------
run 0 reimbursement-list --total total.xlsx --month "$month" --date 2026-01-31 \
  --template "$mylib/std_template_b.docx" --folder "$work"
list=$(ls ./*报销清单.docx)
docx_text "$list" | grep -q "2026年01月31日" || fail "the list carries no recording date"
docx_text "$list" | grep -q "26537911970100031554\|26537911970100111953\|26537912210100343946\|26537911580200081351" ||
  fail "the list names none of the cash-paid invoices"
run 0 reports --total "$summary" --month "$month" --template "$mylib/std_template_a.docx" --folder "$work"
[ "$(ls ./*汇总.docx | wc -l)" = 3 ] || fail "reports wrote $(ls ./*汇总.docx | wc -l) documents"
docx_text "$(ls ./*费用汇总.docx)" | grep -q "00112233" || fail "the expense report misses the taxi ticket"

# ---- keywords, categories (the state file read back as GBK text) --------------------------
run 0 keywords add 通行费
run 0 keywords off 通行费
run 0 keywords show
grep -qx "\[ \] 通行费" out.txt || fail "keywords show: $(cat out.txt)"
run 0 keywords on 通行费
run 1 keywords rename 没有这个词 新词
run 0 categories add 测试类
run 0 categories add-keywords 测试类 "停车 路桥"
run 0 categories rename 测试类 路桥类
run 0 categories remove-keyword 路桥类 停车
run 1 categories add 路桥类
run 0 categories show
grep -qx "路桥类：路桥" out.txt || fail "categories show: $(cat out.txt)"
"$py" -c '
text = open("supdata.dat", encoding="gbk").read()
assert "路桥类" in text.splitlines()[-1] or any("路桥类" in l for l in text.splitlines() if l.startswith("字典:")), text
assert any(l.startswith("企经无关:") and "通行费" in l for l in text.splitlines()), text' || fail "supdata.dat"

# ---- screen ------------------------------------------------------------------------------
run 0 screen --total total.xlsx --month "$month" --json
check 'import json; o = json.load(open("out.txt")); assert o["counts"]["suspects"] >= 1, o'
cp total.xlsx before.xlsx
run 1 screen --total total.xlsx --month "$month" --mark 99999999
unchanged total.xlsx before.xlsx
run 0 screen --total total.xlsx --month "$month" --mark 26537911970100031554
check '
c = col("total.xlsx", "03_费用", "结算方式")
assert [r for r in rows("total.xlsx", "03_费用") if r[2] == "26537911970100031554" and r[c] == "账外结算"]
assert [r for r in rows("total.xlsx", "00_总表") if r[2] == "26537911970100031554" and r[c] == "账外结算"]'

# ---- pdf ---------------------------------------------------------------------------------
pages() { "$py" -c 'import sys, pypdf; print(len(pypdf.PdfReader(sys.argv[1]).pages))' "$1"; }
a="$samples/invoices/test_585.pdf"
b="$samples/invoices/test_发票1.pdf"
run 0 pdf merge "$a" "$b" "$a" --output merged.pdf
[ "$(pages merged.pdf)" = 3 ] || fail "merged pages: $(pages merged.pdf)"
run 0 pdf delete merged.pdf --page 2
[ "$(pages merged.pdf)" = 2 ] || fail "pages after delete: $(pages merged.pdf)"
cp merged.pdf before.pdf
run 1 pdf delete merged.pdf --page 9
unchanged merged.pdf before.pdf
run 0 pdf insert merged.pdf --before 1 --insert "$b"
[ "$(pages merged.pdf)" = 3 ] || fail "pages after insert: $(pages merged.pdf)"
"$py" - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
raw = b"".join(b"\x00" + bytes([200, 30, 30]) * 40 for _ in range(30))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 40, 30, 8, 2, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open("photo.png", "wb").write(png)
PY
run 0 pdf images photo.png
"$py" -c 'import pypdf
p = pypdf.PdfReader("photo.pdf").pages
assert len(p) == 1, len(p)' || fail "photo.pdf is not one page"
run 1 pdf images merged.pdf
run 0 pdf watermark "$a" --text 仅供报销 --rows 2 --columns 2 --output stamped.pdf
"$py" -c 'import pypdf
def data(page):
    c = page.get_contents()
    if c is None:
        return b""
    if hasattr(c, "get_data"):
        return c.get_data()
    return b"".join(x.get_object().get_data() for x in c)
o = pypdf.PdfReader("stamped.pdf"); i = pypdf.PdfReader(__import__("sys").argv[1])
assert len(o.pages) == len(i.pages)
assert len(data(o.pages[0])) > len(data(i.pages[0]))' "$a" ||
  fail "stamped.pdf carries no watermark"
run 2 pdf watermark "$a"
echo "all commands passed"
