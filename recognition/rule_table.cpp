/*
 * Lets the first matching rule act on each line in turn, with conditions seeing the values that
 * earlier lines stored.
 */
#include "recognition/rule_table.h"

namespace landuo::recognition {

void applyRuleTable(const RuleTable& table, const QStringList& page, WorkingValues& w)
{
    for (int i = 0; i < page.size(); ++i) {
        const Line line(page, i);
        for (const LineRule& rule : table) {
            if (rule.when(line, w)) {
                rule.then(line, w);
                break;
            }
        }
    }
}

}  // namespace landuo::recognition
