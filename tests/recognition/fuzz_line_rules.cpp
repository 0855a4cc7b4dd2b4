// Fuzzing of the line rules: pages of random and mutated invoice lines go
// through the kind tests and the breakdown of every kind, which must answer
// with a record, a failure or an error, and never crash or misbehave. Built
// with AddressSanitizer and UndefinedBehaviorSanitizer; deterministic (fixed
// start value) and bounded (a fixed number of pages) so it runs as a test.
#include "recognition/content_breakdown.h"
#include "recognition/identify_receipt.h"
#include "recognition/new_sorting_method.h"
#include "recognition/recognise_file.h"

#include <QCoreApplication>
#include <cstdio>
#include <random>

using namespace landuo::recognition;

namespace {

// Lines of real and fixture invoices of every kind, the material for mutation.
const char* const kSampleLines[] = {
    "天津增值税电子普通发票 发票代码:012001800211",
    "发票代码:031002100311",
    "上海增值税电子普通发票",
    "统一发票监 发票号码:59261807",
    "国 制",
    "全 章 开票日期:2019 年 05 月 13 日",
    "发票号码:23326471",
    "开票日期:2018年09月21日",
    "名 称: 聚光科技（杭州）股份有限公司 03392/<9405",
    "名 称: 个人 密",
    "纳税人识别号: 91330000734500338C <>/9+0313",
    "货物或应税劳务、服务名称 规格型号 单位 数 量 单 价 金 额 税率 税 额",
    "*运输服务*客运服务费 无 次 1 734.59 734.59 3% 22.04",
    "*电信服务*通信服务费 1 94.34 6%",
    "合 计 ￥734.59 ￥22.04",
    "合 计 ¥ 100.00 ¥ 6.00",
    "合 计",
    "价税合计（大写） 柒佰伍拾陆元陆角叁分 （小写）￥756.63",
    "价税合计(大写) 伍拾叁圆肆角 (小写)¥53.40",
    "名 称:滴滴出行科技有限公司",
    "名 称:张三 代开 税务局",
    "纳税人识别号:911201163409833307",
    "电子发票（普通发票）",
    "电子发票（增值税专用发票）",
    "电\u2F26发票（ 统一普发票通 发票）",
    "\u2F45 \u2F45",
    "购 名称:甲公司 销 名称:乙公司",
    "购 销",
    "买 名称:云南溯源科技有限公司 售 名称:云南昆玉高速公路开发有限公司",
    "信 统一社会信用代码/纳税人识别号:91440106068698695J 信 统一社会信用代码/纳税人识别号:91440101MA5AL52Y44",
    "信 91440106068698695J 信 91440101MA5AL52Y44",
    "项目名称 规格型号 单 位 数 量 单 价 金 额 税率/征收率 税 额",
    "*餐饮服务*餐费 6% 1.00",
    "*劳务 *维 修费 100.00 3% 3.00",
    "*经营租赁*通行费 货车 15.00 *",
    "¥22.82 ¥0.68",
    "广东增值税专用发票",
    "4400204130 国 制 12345678",
    "中央非税收入统一票据",
    "票据代码:11010124 票据号码:0012345678 校验码:a1b2c3",
    "交款人:北京甲科技有限公司 开票日期:2024-05-06",
    "开票日期:2024-05-06",
    "交款人统一社会信用代码:91110108MA01ABCD2X",
    "项目编码 项目名称 单位 数量 标准 金额（元）",
    "1 30010发明专利申请费 件 1 900.00",
    "金额合计（大写） 玖佰元整 （小写）900.00",
    "收款单位:国家知识产权局专利局北京代办处（章）",
    "电子发票（航空运输电子客票行程单）",
    "购买方名称:北京甲科技有限公司 纳税人识别号:91110108MA01ABCD2X",
    "自:北京首都 T3 CA1501 Y 2024-05-06",
    "至:上海虹桥 T2",
    "CNY1000.00 CNY50.00 9% CNY94.50 CNY50.00 CNY1194.50",
    "销售网点代号:08312345 填开单位:中国国际航空股份有限公司 填开日期:2024-05-06",
    "电子发票（铁路电子客票）",
    "发票号码:24119100001234567890 开票日期:2024年05月06日",
    "全州南站 D1234 桂林站",
    "票价:￥123.00",
    "电子客票号:1234567890123456789012",
    "电子客票 号:123",
    "发票 号码:1:2",
    "开票 日期:2024年05月07日",
    "购买方名称:北京甲科技有限公司 统一社会信用代码:91110108MA01ABCD2X",
};

// Pieces that the rules look for or cut at.
const char* const kPieces[] = {
    ":",          "：",
    " ",          "  ",
    "¥",          "￥",
    "%",          "*",
    "司",         "销",
    "售",         "全",
    "CNY",        "小写",
    "合计",       "价税",
    "名 称",      "国 制",
    "信 91",      "发票号码",
    "开票日期",   "纳税人识别号",
    "项目名称",   "统一社会信用代码",
    "票价",       "\u2F26",
    "\u2F45",     "年",
    "月",         "日",
    "1e999",      "-100%",
    "0",          ".",
    "9",          "\t",
    "\u3000",     "\n",
    "\U0001F600", "购名称",
    "电子客票",   "收款单位",
};

// Each page is broken down once for each entry here, whatever kind it looks like. The check at the
// end of main counts by this array's size, so a new entry needs no other change there.
const QString kKinds[] = {"电子普票", "数电普票", "数电专票", "专利发票", "电子专票", "航空专票", "铁客专票"};

// Each random choice draws from the one generator, so a page depends on the start value and on all
// draws before it. Adding, dropping or reordering a pick changes what follows. The distribution's
// algorithm is left to the standard library, so another library can give other pages from the same
// start value.
class Fuzzer {
public:
    explicit Fuzzer(unsigned start) : rng_(start) { }

    QStringList page()
    {
        QStringList lines;
        // Both ends count: 0 gives an empty page, so the rules also meet a list without lines.
        const int n = pick(0, 30);
        for (int i = 0; i < n; ++i)
            lines << line();
        return lines;
    }

private:
    // Both bounds are inclusive, which is why the array callers pass the size less one. lo must
    // not exceed hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    QString sampleLine()
    {
        return QString::fromUtf8(kSampleLines[pick(0, int(std::size(kSampleLines)) - 1)]);
    }
    QString piece() { return QString::fromUtf8(kPieces[pick(0, int(std::size(kPieces)) - 1)]); }

    QString line()
    {
        // About one line in ten starts empty and holds only what the edits put in.
        QString s = pick(0, 9) == 0 ? QString() : sampleLine();
        // No edits, one case in five, leaves a sample line whole, so well-formed input stays in
        // the mix.
        const int edits = pick(0, 4);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length: an insert then appends, while a cut or truncation
            // changes nothing.
            const int at = s.isEmpty() ? 0 : pick(0, s.size());
            switch (pick(0, 4)) {
            case 0:
                s.insert(at, piece());
                break;  // insert a keyword
            case 1:
                // QString removes only what is there when the count runs past the end. Positions
                // count UTF-16 units, so a cut can also halve the surrogate pair of the emoji in
                // kPieces.
                if (!s.isEmpty())
                    s.remove(at, pick(1, 6));
                break;  // cut
            case 2:
                s.truncate(at);
                break;  // end early
            case 3:
                // The range takes in 0xD800 to 0xDFFF, so unpaired surrogates, which are malformed
                // UTF-16, get into lines too.
                s.insert(at, QChar(char16_t(pick(0x20, 0xFFFD))));
                break;  // any BMP character
            case 4:
                // The head of another sample replaces everything before the position. With "购 销"
                // and position 2, only "销" stays behind the new head.
                s = sampleLine().left(pick(0, 12)) + s.mid(at);
                break;  // splice two lines
            }
        }
        return s;
    }

    std::mt19937 rng_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The default makes 20000 × 7 = 140000 breakdowns; an argument sets another page count.
    const int pages = argc > 1 ? std::atoi(argv[1]) : 20000;
    landuo::RecordingReporter reporter;
    RecognitionEnv env;
    // env keeps a plain pointer, so the reporter must outlive each call that uses env.
    env.reporter = &reporter;
    env.ownCompany = [] {
        return std::optional<OwnCompany>(OwnCompany {"岚朵科技有限公司", "91440300MA5OWN0001"});
    };

    Fuzzer fuzz(20260315u);
    int records = 0, failed = 0, errors = 0;
    for (int i = 0; i < pages; ++i) {
        // Colons are normalised once, so all the calls below work on the same lines.
        const QStringList lines = normaliseColons(fuzz.page());
        // The results of these two calls are dropped; only a crash or a sanitizer report can fail
        // them.
        recognise_lines(lines, QStringLiteral("fuzz.pdf"), env);
        new_sorting_method(lines, QStringLiteral("铁客专票"));
        for (const QString& kind : kKinds) {
            const Breakdown b = content_breakdown(kind, lines, QStringLiteral("fuzz.pdf"), env);
            switch (b.result) {
            case Breakdown::Result::Record:
                ++records;
                break;
            case Breakdown::Result::Failed:
                ++failed;
                break;
            case Breakdown::Result::Error:
                ++errors;
                // An error has to say what went wrong. An empty description ends the run at once
                // with exit code 1, before the summary is printed.
                if (b.error.isEmpty()) {
                    std::fprintf(stderr, "error without a description\n");
                    return 1;
                }
                break;
            }
        }
        // One reporter serves the whole run, so its messages would pile up over thousands of
        // pages.
        reporter.messages.clear();
    }
    std::printf("%d pages: %d records, %d not recognised, %d errors\n", pages, records, failed, errors);
    // A result outside the three cases adds to no counter and leaves the sum short. For 20000
    // pages it must be exactly 140000, or the test fails.
    return records + failed + errors == pages * int(std::size(kKinds)) ? 0 : 1;
}
