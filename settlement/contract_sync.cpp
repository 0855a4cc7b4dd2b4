/*
 * Finds which open contracts of a ledger the loaded invoices settle, and marks them in the
 * workbook. The ledger rows are first summed into one untaxed amount per contract, then
 * search_matches looks for groups of contracts that equal one invoice, and groups_to_write settles
 * competing claims. Contracts still left are tried the other way round, one contract against
 * several invoices. The order matters, because the second pass must know which contracts and
 * invoices the first one used up. What cannot be read, searched or marked is named in the final
 * message.
 */
#include "settlement/contract_sync.h"

#include "records/amount.h"

#include <QDir>

#include <algorithm>
#include <map>

#include <functional>
#include <set>

namespace landuo::settlement {

namespace {

const QString kNone = QStringLiteral("无");
const QString kInvoiced = QStringLiteral("已开");
// An invoice matches a group of contracts within a tenth of a yuan.
const Decimal& tolerance()
{
    static const Decimal t = *Decimal::parse(QStringLiteral("0.1"));
    return t;
}

// These positions count from 0, as rows do; the xlsx cell() calls count from 1 and therefore add
// 1.
constexpr int kDateCol = 0;     // A
constexpr int kNumberCol = 1;   // B
constexpr int kAmountCol = 9;   // J
constexpr int kRateCol = 11;    // L
constexpr int kStatusCol = 21;  // V

// Rows may be shorter than the header. A missing cell reads as an empty value here, which is no
// number, and as "无" in textAt, which open_contracts takes for a line without a contract.
workbook::Value at(const Row& row, int i) { return i < int(row.size()) ? row[i] : workbook::Value(); }

QString textAt(const Row& row, int i) { return i < int(row.size()) ? cellText(row[i]) : kNone; }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The lines added to every report: partners given up and contracts left out.
QString notes(const SearchResult& search, const ContractList& contracts, const BookKind& kind)
{
    QStringList lines;
    for (const QString& p : search.stoppedPartners)
        lines << QStringLiteral("%1【%2】的未开票合同过多，组合超过%3种，已停止匹配，请手工核对！")
                     .arg(kind.partnerWord, p)
                     .arg(kCombinationBound);
    if (!contracts.unreadable.isEmpty())
        lines << QStringLiteral("以下合同的金额或税率不是数字，未参与匹配：") +
                     contracts.unreadable.join(QStringLiteral("、"));
    // The text starts with its own line break, or is empty, so callers can append it to a message
    // without testing it.
    return lines.isEmpty() ? QString() : QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

}  // namespace

BookKind purchaseBook()
{
    return {QStringLiteral("purchasing_contract_ledger"), 17, QStringLiteral("供应商")};
}

BookKind salesBook() { return {QStringLiteral("sales_contract_ledger"), 2, QStringLiteral("客户")}; }

BookKind book_kind(state::ContractBook book)
{
    return book == state::ContractBook::Purchase ? purchaseBook() : salesBook();
}

Status check_contract_book(const QString& path, const BookKind& kind)
{
    // Opens with this one sheet named, then tests from the outside in: readable file, sheet
    // present, "开票" in the header. The first test that fails decides the message.
    auto book = xlsx::Workbook::openSheets(path, {kind.sheet});
    if (!book)
        return Status::failure(QStringLiteral("【%1】无法读取：%2").arg(shown(path), book.error()));
    const xlsx::Sheet* sheet = book.value().sheet(kind.sheet);
    if (!sheet)
        return Status::failure(QStringLiteral("【%1】中没有表单【%2】").arg(shown(path), kind.sheet));
    if (!sheet->headers().contains(QStringLiteral("开票")))
        return Status::failure(
            QStringLiteral("【%1】的表单【%2】第1行没有【开票】列").arg(shown(path), kind.sheet));
    return Status::success();
}

std::optional<BookKind> book_for_sheet(const QString& sheet)
{
    // Matches part of the name, so "01_进项" finds the purchase book. A name holding both words
    // would count as purchasing, because that test comes first.
    if (sheet.contains(QStringLiteral("进项")))
        return purchaseBook();
    if (sheet.contains(QStringLiteral("销项")))
        return salesBook();
    return std::nullopt;
}

namespace {

// A number cell's amount, or a text cell's amount after `clean` has prepared
// the text (and gives the divisor of the result); nothing for anything else.
std::optional<Decimal> numberOf(const workbook::Value& cell, const std::function<int(QString&)>& clean)
{
    // Number cells bypass `clean`, which deals only with signs typed into text.
    if (cell.isNumber())
        return records::amountOfStoredNumber(cell.number());
    if (!cell.isText())
        return std::nullopt;
    QString t = cell.text().trimmed();
    const int divisor = clean(t);
    const auto v = records::readAmount(t);
    if (!v)
        return std::nullopt;
    return v->divide(Decimal::fromInt(divisor));
}

}  // namespace

std::optional<Decimal> contract_amount(const workbook::Value& cell)
{
    // At most one leading character goes: "¥500" becomes "500", while a two-character sign would
    // leave one behind for readAmount to judge.
    return numberOf(cell, [](QString& t) {
        if (!t.isEmpty() && !t.at(0).isDigit())
            t.remove(0, 1);
        return 1;
    });
}

std::optional<Decimal> contract_rate(const workbook::Value& cell)
{
    // The divisor brings both ways of writing a rate to one scale: "13%" is cut to "13" and
    // divided by 100, giving 0.13, and the text "0.13" is divided by 1.
    return numberOf(cell, [](QString& t) {
        if (!t.endsWith(QLatin1Char('%')))
            return 1;
        t.chop(1);
        return 100;
    });
}

ContractList open_contracts(const Rows& rows, int partnerColumn, int invoicedColumn)
{
    struct Acc {
        OpenContract c;
        bool readable = true;
    };
    // The vector keeps the first-seen order and the map finds a contract's place in it. The map
    // holds positions, not pointers, because push_back may move the elements.
    std::vector<Acc> acc;
    std::map<QString, int> index;
    for (const Row& row : rows) {
        const QString number = textAt(row, kNumberCol).trimmed();
        if (number.isEmpty() || number == kNone)
            continue;
        // The test is made per row, so a contract's sum covers only its rows not yet marked, and a
        // contract with all its rows marked never enters the list.
        if (textAt(row, kStatusCol).contains(kInvoiced) ||
            (invoicedColumn >= 0 && textAt(row, invoicedColumn).contains(kInvoiced)))
            continue;
        auto it = index.find(number);
        if (it == index.end()) {
            it = index.emplace(number, int(acc.size())).first;
            acc.push_back(Acc {OpenContract {number, QString(), Decimal(), QString()}});
        }
        Acc& a = acc[it->second];
        const auto amount = contract_amount(at(row, kAmountCol));
        const auto rate = contract_rate(at(row, kRateCol));
        // A rate of -1 or less would make the divisor zero or negative, so it counts as
        // unreadable. Otherwise 113 at a rate of 0.13 gives 113 / 1.13 = 100.
        const auto untaxed = amount && rate && *rate > Decimal::fromInt(-1)
                                 ? amount->divide(Decimal::fromInt(1) + *rate)
                                 : std::nullopt;
        // One unreadable row takes the whole contract out of the matching. Its remaining rows
        // alone would give too small a sum, which could match a wrong invoice.
        if (!untaxed)
            a.readable = false;
        else
            a.c.untaxed += *untaxed;
        // Overwritten on each row, so the last unmarked row decides the date and the partner.
        a.c.date = textAt(row, kDateCol);
        a.c.partner = textAt(row, partnerColumn);
    }
    ContractList out;
    for (Acc& a : acc) {
        if (a.readable)
            out.open.push_back(std::move(a.c));
        else
            out.unreadable << a.c.number;
    }
    return out;
}

// For each partner, tries groups of one contract, then of two, and so on, against that partner's
// invoices. It stops after the first size that yields a match, so smaller groups win over larger
// ones. The result keeps every match of that size, even where groups or invoices compete;
// groups_to_write chooses among them.
SearchResult search_matches(const std::vector<OpenContract>& contracts, const Rows& invoices, long long bound)
{
    struct Invoice {
        int index;
        QString date;
        Decimal untaxed;
    };
    // Partners in first-seen order, each with its contracts.
    std::vector<QString> partners;
    // The pointers refer to elements of `contracts`, which stays unchanged during the search, so
    // they remain valid.
    std::map<QString, std::vector<const OpenContract*>> byPartner;
    for (const OpenContract& c : contracts) {
        auto& list = byPartner[c.partner];
        if (list.empty())
            partners.push_back(c.partner);
        list.push_back(&c);
    }
    SearchResult result;
    for (const QString& partner : partners) {
        const auto& mine = byPartner[partner];
        // Only this partner's invoices can match its groups.
        std::vector<Invoice> candidates;
        for (int i = 0; i < int(invoices.size()); ++i) {
            const Row& row = invoices[i];
            if (textAt(row, kCounterpartColumn) != partner)
                continue;
            const auto amount = contract_amount(at(row, kAmountColumn));
            if (!amount)
                continue;
            // The position among all invoice rows is kept, because callers identify an invoice by
            // it and not by its place among the candidates.
            candidates.push_back({i, textAt(row, kDateColumn), *amount});
        }
        if (candidates.empty())
            continue;
        const int n = int(mine.size());
        std::vector<InvoiceMatch> matches(candidates.size());
        long long tried = 0;
        bool found = false, stopped = false;
        // `found` is tested only between sizes, so the current size is completed after a first
        // match. `tried` runs on across the sizes, so the bound limits the partner as a whole.
        for (int k = 1; k <= n && !found && !stopped; ++k) {
            std::vector<int> pick(k);
            for (int i = 0; i < k; ++i)
                pick[i] = i;
            while (true) {
                // Tested before counting, so exactly `bound` combinations can be tried. With the
                // default of 65536, a partner with 16 contracts is searched in full (65535
                // groups), while 17 contracts have 131071 groups and can reach the bound.
                if (tried >= bound) {
                    stopped = true;
                    break;
                }
                ++tried;
                CandidateGroup g;
                for (int p : pick) {
                    const OpenContract* c = mine[p];
                    g.numbers << c->number;
                    g.amount += c->untaxed;
                    // Dates are compared as text, which follows the calendar only while they share
                    // one fixed-width form such as "2024-03-05". The empty starting value sorts
                    // before any date.
                    if (c->date > g.latestDate)
                        g.latestDate = c->date;
                }
                for (int j = 0; j < int(candidates.size()); ++j) {
                    const Invoice& inv = candidates[j];
                    const Decimal gap = inv.untaxed - g.amount;
                    const Decimal distance = gap.sign() < 0 ? -gap : gap;
                    // Both comparisons are strict: a gap of 0.09 matches and 0.10 does not, and an
                    // invoice dated the same day as the group's latest contract is refused.
                    if (distance < tolerance() && inv.date > g.latestDate) {
                        matches[j].groups.push_back(g);
                        found = true;
                    }
                }
                // Next combination in lexicographic order of positions.
                int i = k - 1;
                // Finds the rightmost position that can still grow. With n = 4 and k = 2, {0, 3}
                // has its last position at the limit, so the first moves to 1 and the rest follow
                // it: {1, 2}. When no position can grow, this size is finished.
                while (i >= 0 && pick[i] == n - k + i)
                    --i;
                if (i < 0)
                    break;
                ++pick[i];
                for (int j = i + 1; j < k; ++j)
                    pick[j] = pick[j - 1] + 1;
            }
        }
        // A partner that reached the bound after a match at the same size is not reported as given
        // up; the matches found so far are used.
        if (stopped && !found)
            result.stoppedPartners << partner;
        if (!found)
            continue;
        PartnerMatch pm;
        pm.partner = partner;
        for (int j = 0; j < int(candidates.size()); ++j) {
            if (matches[j].groups.empty())
                continue;
            matches[j].invoice = candidates[j].index;
            matches[j].invoiceDate = candidates[j].date;
            pm.invoices.push_back(std::move(matches[j]));
        }
        result.matches.push_back(std::move(pm));
    }
    return result;
}

// Gives each contract to one invoice at most, first come first served in invoice row order. If two
// invoices both match only contract A, the earlier row gets it and the later one gets nothing. If
// the later one also matches B, it takes B.
workbook::ContractGroups groups_to_write(const SearchResult& result, std::set<int>* usedInvoices)
{
    workbook::ContractGroups out;
    // Shared by all partners, so a contract number is handed out once in the whole result.
    std::set<QString> taken;
    for (const PartnerMatch& pm : result.matches) {
        std::vector<workbook::ContractItem> items;
        for (const InvoiceMatch& im : pm.invoices) {
            for (const CandidateGroup& g : im.groups) {
                const bool free = std::none_of(g.numbers.begin(), g.numbers.end(),
                                               [&](const QString& n) { return taken.count(n) > 0; });
                if (!free)
                    continue;
                for (const QString& n : g.numbers)
                    taken.insert(n);
                items.push_back({g.numbers, im.invoiceDate});
                if (usedInvoices)
                    usedInvoices->insert(im.invoice);
                break;
            }
        }
        if (!items.empty())
            out.push_back(std::move(items));
    }
    return out;
}

// Works through the contracts in order and spends invoices as it goes, so an earlier contract has
// first claim on them. `takenInvoices` is a copy: the additions made here keep later contracts off
// the same invoices without changing the caller's set.
std::vector<workbook::ContractItem> contracts_invoiced_in_parts(const std::vector<OpenContract>& contracts,
                                                                const Rows& invoices,
                                                                const std::set<QString>& takenContracts,
                                                                std::set<int> takenInvoices, long long bound)
{
    std::vector<workbook::ContractItem> out;
    for (const OpenContract& c : contracts) {
        if (takenContracts.count(c.number))
            continue;
        // Rounding makes the exact comparison below possible. A contract of 100 at 13% has
        // 88.4955... untaxed, which no sum of invoice amounts in cents could equal; rounded to
        // 88.50 it is met by 50.00 + 38.50.
        const Decimal target = records::roundedMoney(c.untaxed);
        struct Part {
            int index;
            QString date;
            Decimal amount;
        };
        std::vector<Part> parts;
        for (int i = 0; i < int(invoices.size()); ++i) {
            const Row& row = invoices[size_t(i)];
            if (takenInvoices.count(i) || textAt(row, kCounterpartColumn) != c.partner)
                continue;
            const QString date = textAt(row, kDateColumn);
            const auto amount = contract_amount(at(row, kAmountColumn));
            if (amount && date > c.date)
                parts.push_back({i, date, *amount});
        }
        const int n = int(parts.size());
        long long tried = 0;
        std::vector<int> found;
        // Starts at two, since a single invoice against a single contract is already what
        // search_matches tries first. Sizes grow, so the fewest invoices win, and `tried` carries
        // over so that the bound holds for the contract as a whole.
        for (int k = 2; k <= n && found.empty() && tried < bound; ++k) {
            std::vector<int> pick(static_cast<size_t>(k));
            for (int i = 0; i < k; ++i)
                pick[size_t(i)] = i;
            while (tried++ < bound) {
                Decimal sum;
                for (int p : pick)
                    sum += parts[size_t(p)].amount;
                if (sum == target) {
                    found = pick;
                    break;
                }
                // Steps through the combinations in the same order as search_matches, here over
                // invoices instead of contracts.
                int i = k - 1;
                while (i >= 0 && pick[size_t(i)] == n - k + i)
                    --i;
                if (i < 0)
                    break;
                ++pick[size_t(i)];
                for (int j = i + 1; j < k; ++j)
                    pick[size_t(j)] = pick[size_t(j - 1)] + 1;
            }
        }
        if (found.empty())
            continue;
        QString last;
        for (int p : found) {
            // `found` holds places in `parts`; the stored index turns them back into invoice rows,
            // which is what the set contains.
            takenInvoices.insert(parts[size_t(p)].index);
            last = std::max(last, parts[size_t(p)].date);
        }
        out.push_back({QStringList {c.number}, last});
    }
    return out;
}

int update_purchasing_and_sales_contr(const QString& sheet, const Rows& source, const QString& bookPath,
                                      Reporter& reporter)
{
    const QString warning = QStringLiteral("Warning");
    const auto kind = book_for_sheet(sheet);
    if (!kind) {
        reporter.message(standardMessage(500, 200, warning, QStringLiteral("请先加载表单...！")));
        return 0;
    }
    const workbook::WorkResult read = workbook::get_all_data(bookPath, {kind->sheet});
    if (!read.ok()) {
        reporter.message(
            standardMessage(500, 200, warning,
                            shown(bookPath) + QStringLiteral("数据读取失败！") + QLatin1Char('\n') +
                                QStringLiteral("（文件不存在、已损坏或没有表单【%1】）").arg(kind->sheet)));
        return 0;
    }
    if (read.rows.size() < 3)
        return 0;
    QStringList header;
    for (const workbook::Value& c : read.rows.front())
        header << cellText(c);
    if (!header.contains(QStringLiteral("开票"))) {
        reporter.message(
            standardMessage(500, 200, warning,
                            shown(bookPath) + QStringLiteral("数据读取失败！") + QLatin1Char('\n') +
                                QStringLiteral("（表单【%1】的第1行没有【开票】列）").arg(kind->sheet)));
        return 0;
    }
    // With the header dropped, bookRows[0] is sheet row 2. The lookup of stored formula values
    // below relies on this offset.
    Rows bookRows(read.rows.begin() + 1, read.rows.end());
    // An amount or rate worked out by a formula is read by the value the file
    // stores with it (Excel and LibreOffice both store it), as the bookkeeper sees it.
    auto raw = xlsx::Workbook::open(bookPath);
    // If this second opening fails, the values already read stand as they are, and the check for
    // markable numbers further down is skipped too.
    if (raw) {
        if (const xlsx::Sheet* s = raw.value().sheet(kind->sheet)) {
            for (size_t i = 0; i < bookRows.size(); ++i) {
                for (int column : {kAmountCol, kRateCol}) {
                    const xlsx::Cell c = s->cell(int(i) + 2, column + 1);
                    if (c.isFormula() && column < int(bookRows[i].size()))
                        bookRows[i][size_t(column)] = c.cached().withStyle(-1);
                }
            }
        }
    }
    // The header was checked for "开票" above, so indexOf gives a real column here and not -1.
    const ContractList contracts =
        open_contracts(bookRows, kind->partnerColumn, int(header.indexOf(QStringLiteral("开票"))));
    // The empty case is kept apart because begin() + 1 would lie beyond the end of an empty list.
    const Rows invoices = source.empty() ? Rows() : Rows(source.begin() + 1, source.end());
    const SearchResult search = search_matches(contracts.open, invoices);
    const QString extra = notes(search, contracts, *kind);
    std::set<int> usedInvoices;
    // Has to run before contracts_invoiced_in_parts: it fills `usedInvoices`, and its groups
    // supply `takenContracts`. Without them an invoice or a contract could be used twice.
    workbook::ContractGroups groups = groups_to_write(search, &usedInvoices);
    std::set<QString> takenContracts;
    for (const auto& group : groups)
        for (const workbook::ContractItem& item : group)
            takenContracts.insert(item.contractNumbers.begin(), item.contractNumbers.end());
    auto inParts = contracts_invoiced_in_parts(contracts.open, invoices, takenContracts, usedInvoices);
    // The contracts invoiced in parts form one additional group, whatever their partners.
    if (!inParts.empty())
        groups.push_back(std::move(inParts));
    if (groups.empty()) {
        reporter.message(
            standardMessage(500, 200, QStringLiteral("合同文件更新"),
                            QStringLiteral("合同与发票未有新的匹配（无匹配或已匹配过）！") + extra));
        return 0;
    }
    // The marking finds a contract by the text of column B as it stands in the
    // file; a number that reads differently there (a number cell, half-width
    // brackets shown as full-width ones) could never be marked.
    QStringList unmarkable;
    if (raw) {
        std::set<QString> texts;
        if (const xlsx::Sheet* s = raw.value().sheet(kind->sheet)) {
            for (int r = 2; r <= s->lastRow(); ++r) {
                const xlsx::Cell c = s->cell(r, kNumberCol + 1);
                if (c.isText())
                    texts.insert(c.text());
            }
        }
        workbook::ContractGroups kept;
        for (auto& group : groups) {
            std::vector<workbook::ContractItem> items;
            for (auto& item : group) {
                // An item is kept only when all its contracts can be found. A group matched its
                // invoice by the sum of all its members, so marking some of them would leave the
                // rest open with no invoice to match.
                const bool ok = std::all_of(item.contractNumbers.begin(), item.contractNumbers.end(),
                                            [&](const QString& n) { return texts.count(n) > 0; });
                if (ok)
                    items.push_back(item);
                else
                    unmarkable << item.contractNumbers;
            }
            if (!items.empty())
                kept.push_back(std::move(items));
        }
        groups = std::move(kept);
    }
    const QString unmarkableNote =
        unmarkable.isEmpty() ? QString()
                             : QStringLiteral("\n以下合同号在合同文件中不是文本或含有半角括号，无法标记：") +
                                   unmarkable.join(QStringLiteral("、"));
    // Tested a second time because the filter may have removed every group; the note then tells
    // why nothing was marked.
    if (groups.empty()) {
        reporter.message(standardMessage(500, 200, QStringLiteral("合同文件更新"),
                                         QStringLiteral("合同与发票未有新的匹配（无匹配或已匹配过）！") +
                                             extra + unmarkableNote));
        return 0;
    }
    const workbook::WorkResult written =
        workbook::write_to_contract_file_kaipiao(groups, bookPath, {kind->sheet});
    if (!written.ok()) {
        reporter.message(standardMessage(
            500, 200, warning,
            QStringLiteral("发现了%1个供应商的发票与合同匹配但更新合同文件失败！ ").arg(groups.size()) +
                QLatin1Char('\n') +
                QStringLiteral("合同文件（%1）处于打开状态、只读或已损坏。").arg(shown(bookPath))));
        return 0;
    }
    QStringList lines;
    for (const auto& group : groups) {
        for (const workbook::ContractItem& item : group)
            lines << QStringLiteral("【%1，%2】")
                         .arg(item.contractNumbers.join(QStringLiteral("、")), item.text);
    }
    reporter.message(standardMessage(800, 200, QStringLiteral("合同文件更新"),
                                     QStringLiteral("合同文件内更新了%1份合同的记录:").arg(written.count) +
                                         QLatin1Char('\n') + QStringLiteral(" 【合同号，开票日期】") +
                                         QLatin1Char('\n') + lines.join(QLatin1Char('\n')) +
                                         QLatin1Char(' ') + extra + unmarkableNote));
    // The count comes from the writer, not from the number of matches found here.
    return written.count;
}

}  // namespace landuo::settlement
