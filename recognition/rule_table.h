#pragma once
// A kind's extraction rules as a table: for each line of the page, from the
// top, the rules are tried in table order and only the first rule whose
// condition holds acts on that line. Later lines overwrite what earlier
// lines gave unless a rule's condition says otherwise.

#include "recognition/line_text.h"
#include "recognition/working_values.h"

#include <functional>
#include <vector>

namespace landuo::recognition {

struct LineRule {
    int number;  // the rule's number in its table, for reading and for tests
    std::function<bool(const Line&, const WorkingValues&)> when;
    std::function<void(const Line&, WorkingValues&)> then;
};

using RuleTable = std::vector<LineRule>;

// Runs the table over the page. A RuleError from an action leaves here.
void applyRuleTable(const RuleTable& table, const QStringList& page, WorkingValues& w);

}  // namespace landuo::recognition
