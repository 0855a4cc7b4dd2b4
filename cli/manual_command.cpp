// landuo-cli manual: book one hand-entered invoice, from options or from a small
// JSON file whose members carry the options' names.
#include "cli/job_command.h"
#include "core/clock.h"
#include "manual_entry/manual_job.h"
#include "records/amount.h"
#include "state/own_company.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace landuo::cli {

namespace {

struct Field {
    const char* name;
    const char* description;
};

// Every field of the entry, as option and as JSON member.
const std::vector<Field>& fields()
{
    // The names are also the keys runManual looks up, so renaming one here means changing it there
    // too.
    static const std::vector<Field> f = {
        {"workbook", "当月汇总文件（.xlsx），记录录入其中"},
        {"kind", "发票种类，例如 电子普票、铁路车票、纸质专票"},
        {"number", "发票号码"},
        {"seller", "开票单位（卖方公司）"},
        {"content", "发票内容"},
        {"remark", "备注信息（多于一个字时附在发票内容后）"},
        {"amount", "金额（不含税）"},
        {"rate", "税率，例如 6%（默认 0%）"},
        {"tax", "税额（不给时按金额和税率计算）"},
        {"total", "价税合计（不给时按金额和税率计算）"},
        {"date", "开票日期 YYYY-MM-DD"},
        {"buyer", "买方公司（默认本公司）"},
        {"buyer-id", "买方税号（默认本公司税号）"},
        {"seller-id", "卖方税号"},
        {"code", "发票代码"},
        {"recorded", "录入日期 YYYY-MM-DD（默认今天）"},
    };
    return f;
}

JobResult runManual(JobArgs& args)
{
    // Holds the entry as text by field name. JSON members go in first and options second, so both
    // sources share the defaults and checks further down.
    QHash<QString, QString> v;
    if (args.isSet(QStringLiteral("from-json"))) {
        QFile file(args.value(QStringLiteral("from-json")));
        if (!file.open(QIODevice::ReadOnly)) {
            args.usageError(QStringLiteral("无法读取 JSON 文件：%1").arg(file.fileName()));
            return {};
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        // A file that fails to parse gives a null document, so this one test catches broken JSON
        // as well as a valid array.
        if (!doc.isObject()) {
            args.usageError(QStringLiteral("JSON 文件不是一个对象：%1").arg(error.errorString()));
            return {};
        }
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // A misspelt member stops the command instead of being dropped, which would book the
            // invoice without that value.
            if (!std::any_of(fields().begin(), fields().end(),
                             [&](const Field& f) { return it.key() == QLatin1String(f.name); })) {
                args.usageError(QStringLiteral("JSON 文件中未知的项目：%1").arg(it.key()));
                return {};
            }
            // A number is taken as the shortest text that reads back as it
            // (100.1, not 100.09999999999999), the text the file spelled.
            v.insert(it.key(),
                     it.value().isDouble()
                         ? records::amountTextShortest(records::amountOfStoredNumber(it.value().toDouble()))
                         : it.value().toString());
        }
    }
    // Only options that were given replace a JSON member: with "rate" in the file and --rate on
    // the command line, the option's text is used. Testing isSet rather than the value lets an
    // empty option clear a member.
    for (const Field& f : fields())
        if (args.isSet(QString::fromLatin1(f.name)))
            v.insert(QString::fromLatin1(f.name), args.value(QString::fromLatin1(f.name)));

    const auto date = [&](const QString& name, const QDate& fallback) {
        // The fallback is for an absent field only; one present with empty text is no date and
        // ends in the usage error.
        if (!v.contains(name))
            return fallback;
        const QDate d = QDate::fromString(v.value(name), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            args.usageError(QStringLiteral("日期须为 YYYY-MM-DD：--%1 %2").arg(name, v.value(name)));
        return d;
    };
    manual_entry::ManualJob job;
    job.workbook = v.value(QStringLiteral("workbook"));
    // This and the date errors do not return at once; they are left in `args` for the check below,
    // and a later one replaces an earlier one.
    if (job.workbook.isEmpty())
        args.usageError(QStringLiteral("缺少选项 --workbook"));
    manual_entry::ManualInput& in = job.input;
    in.kind = v.value(QStringLiteral("kind"));
    in.number = v.value(QStringLiteral("number"));
    in.seller = v.value(QStringLiteral("seller"));
    in.content = v.value(QStringLiteral("content"));
    in.remark = v.value(QStringLiteral("remark"));
    in.amount = v.value(QStringLiteral("amount"));
    in.rate = v.value(QStringLiteral("rate"), QStringLiteral("0%"));
    // The computed tax and total are only starting values. When nothing can be computed they are
    // left as they were.
    if (const auto computed = manual_entry::cal_tax_and_total_amnt(in.amount, in.rate)) {
        in.tax = computed->tax;
        in.total = computed->total;
    }
    // A given tax or total overrides its computed counterpart singly: with just --tax, the total
    // is still the one computed from amount and rate, not amount plus the given tax.
    in.tax = v.value(QStringLiteral("tax"), in.tax);
    in.total = v.value(QStringLiteral("total"), in.total);
    // Has to come before the invoice date, which falls back to the recording date; giving only
    // --recorded sets both.
    in.recordingDate = date(QStringLiteral("recorded"), today());
    in.invoiceDate = date(QStringLiteral("date"), in.recordingDate);
    const auto own = state::read_own_company();
    in.buyer = v.value(QStringLiteral("buyer"), own ? own->name : QString());
    // The company's own tax number is filled in only if the buyer is that company, so naming
    // another buyer without --buyer-id leaves the number empty. This reads `in.buyer`, which must
    // be set first.
    in.buyerId = v.value(QStringLiteral("buyer-id"), own && in.buyer == own->name ? own->id : QString());
    in.sellerId = v.value(QStringLiteral("seller-id"));
    in.code = v.value(QStringLiteral("code"));
    // The gate before any booking: past this point the job runs, and a usage error would be
    // reported only after the invoice had been handled.
    if (!args.usageError().isEmpty())
        return {};
    job.bookAgain = args.isSet(QStringLiteral("again"));
    return manual_entry::run_manual_job(job);
}

}  // namespace

void addManualCommands(std::vector<JobCommand>& out)
{
    JobCommand c;
    c.name = QStringLiteral("manual");
    c.summary = QStringLiteral("把一张手工输入的发票录入当月汇总文件（同“手工输入发票”的保存）");
    // Generating the options from the table that also checks the JSON members keeps the two sets
    // of names equal. A new row is accepted in both places, but has no effect until runManual
    // reads it.
    for (const Field& f : fields())
        c.options.push_back(valueOption(QString::fromLatin1(f.name), QString::fromUtf8(f.description)));
    // This option and `again` stand outside the table, so neither is accepted as a member of the
    // JSON file.
    c.options.push_back(valueOption(QStringLiteral("from-json"),
                                    QStringLiteral("从 JSON 文件读取以上各项（项目名同选项名，选项优先）"),
                                    QStringLiteral("文件")));
    c.options.push_back(flagOption(QStringLiteral("again"),
                                   QStringLiteral("发票号码已在汇总文件中时仍然录入（同“仍然录入”）")));
    c.run = runManual;
    out.push_back(std::move(c));
}

}  // namespace landuo::cli
