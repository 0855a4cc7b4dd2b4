#pragma once
// The line rules of each kind. Each fills the working values from the page;
// a RuleError leaves them when a rule cannot cut its value.

#include "recognition/rule_table.h"
#include "records/own_company.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace landuo::recognition {

// The user's own company, the buyer of railway tickets that name none.
using records::OwnCompany;
// Asked only when a rule needs it; nothing when no own company is set.
using OwnCompanySource = std::function<std::optional<OwnCompany>()>;

// The fully digital rules fail the whole extraction at once (the buyer/seller
// line with a single colon): nothing is recognised.
struct ExtractionFailed { };

const RuleTable& ordinaryVatRules();    // 电子普票
const RuleTable& fullyDigitalRules();   // 数电普票 and 数电专票
const RuleTable& specialVatRules();     // 电子专票
const RuleTable& patentReceiptRules();  // 专利发票
const RuleTable& airItineraryRules();   // 航空专票

// Values set before the lines of a kind are read.
void startPatentReceipt(WorkingValues& w);
void startFullyDigital(WorkingValues& w);

// 铁客专票: the keyword matcher and the steps after it.
void breakdownRailwayTicket(const QStringList& lines, WorkingValues& w, const OwnCompanySource& ownCompany);

}  // namespace landuo::recognition
