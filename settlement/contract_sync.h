#pragma once
// Contract synchronisation ("同步合同记录"): the open contracts of a contract
// book are matched against the loaded invoices, and each matched contract is
// marked "已开" + the invoice date in the book's "开票" column.
//
// A contract book is an xlsx workbook kept by the user, sheet
// "purchasing_contract_ledger" or "sales_contract_ledger"; row 1 is the header
// and holds a cell "开票"; every further row is one line of a contract:
// A date, B contract number ("无" = none), C customer (sales), J amount with
// tax, L tax rate, R supplier (purchasing), V invoicing status.
//
// The search tries the combinations of a partner's open contracts by growing
// group size until an invoice matches; it gives up on a partner after
// kCombinationBound combinations and says so in the report.

#include "core/decimal.h"
#include "core/reporter.h"
#include "settlement/settlement_save.h"
#include "state/contract_books.h"
#include "workbook/work_with_summary_file.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

namespace landuo::settlement {

inline constexpr long long kCombinationBound = 1LL << 16;

struct BookKind {
    QString sheet;        // "purchasing_contract_ledger" / "sales_contract_ledger"
    int partnerColumn;    // 0-based: R (17) / C (2)
    QString partnerWord;  // "供应商" / "客户"
};
BookKind purchaseBook();
BookKind salesBook();

struct OpenContract {
    QString number;
    QString date;     // column A of its last row
    Decimal untaxed;  // sum of J / (1 + L) over its rows
    QString partner;  // the partner column of its last row
};

struct ContractList {
    std::vector<OpenContract> open;  // in first-seen order
    QStringList unreadable;          // open contracts left out: an amount or rate is no number
};

// The open contracts of the book's rows (header dropped): rows grouped by
// contract number, rows whose status contains "已开" and rows without a
// number skipped. A line already marked "已开" in the "开票" column
// (`invoicedColumn`, 0-based; -1 when unknown) counts as invoiced too, so a
// book whose "开票" column is not V is not marked twice.
ContractList open_contracts(const Rows& rows, int partnerColumn, int invoicedColumn = -1);

// Amount with tax: a leading non-digit (a currency sign) dropped.
std::optional<Decimal> contract_amount(const workbook::Value& cell);
// Tax rate as a fraction: a number as it is, a text with "%" divided by 100.
std::optional<Decimal> contract_rate(const workbook::Value& cell);

struct CandidateGroup {
    QStringList numbers;
    QString latestDate;
    Decimal amount;
};
struct InvoiceMatch {
    int invoice = 0;  // index into the invoice rows given
    QString invoiceDate;
    std::vector<CandidateGroup> groups;  // in candidate order
};
struct PartnerMatch {
    QString partner;
    std::vector<InvoiceMatch> invoices;
};
struct SearchResult {
    std::vector<PartnerMatch> matches;  // partners with at least one match
    QStringList stoppedPartners;        // partners given up at the bound
};

// The combination search over the invoice rows (no header). A group matches an
// invoice of the same counterpart whose untaxed amount lies within 0.1 of the
// group's and whose date is later (as text) than the group's latest.
SearchResult search_matches(const std::vector<OpenContract>& contracts, const Rows& invoices,
                            long long bound = kCombinationBound);

// What "write_to_contract_file_kaipiao" receives: per partner, per matching
// invoice its first matching group, skipping groups with a contract already
// given to an earlier invoice (a contract is marked for one invoice only).
// `usedInvoices` receives the invoices given a group.
workbook::ContractGroups groups_to_write(const SearchResult& result, std::set<int>* usedInvoices = nullptr);

// One contract invoiced in parts: an open contract that no group took, and two
// or more invoices of its partner, none given a group, each dated later than
// the contract, whose untaxed amounts sum to the contract's untaxed amount to
// the cent. Each contract and invoice is used once; per contract the fewest
// invoices, in invoice order; `bound` combinations per contract at most. The
// item's text is the date of the last of its invoices.
std::vector<workbook::ContractItem> contracts_invoiced_in_parts(const std::vector<OpenContract>& contracts,
                                                                const Rows& invoices,
                                                                const std::set<QString>& takenContracts,
                                                                std::set<int> takenInvoices,
                                                                long long bound = kCombinationBound);

// The whole operation for the loaded sheet and its rows (header first);
// messages go to the reporter. The count of contracts written, 0 when nothing
// was written (or the operation stopped).
int update_purchasing_and_sales_contr(const QString& sheet, const Rows& source, const QString& bookPath,
                                      Reporter& reporter);

// Which book the sheet uses; nothing for a sheet other than 进项/销项.
std::optional<BookKind> book_for_sheet(const QString& sheet);

// The kind of each of the two books.
BookKind book_kind(state::ContractBook book);

// Whether `path` is a contract book of this kind: a workbook with the kind's
// sheet whose first row holds "开票". The failure says what is missing; a book
// that fails is not to be remembered, or every later sync would fail.
Status check_contract_book(const QString& path, const BookKind& kind);

}  // namespace landuo::settlement
