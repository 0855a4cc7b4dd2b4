#pragma once
// ExpenseClassDict: the ordered mapping from expense category to keywords,
// kept in the state file as a "字典:" record. The reimbursement list and the
// query's expense statistics read it; only the expense-class editor changes
// it. Widget-free.

#include "core/reporter.h"
#include "core/result.h"
#include "state/state_literal.h"

#include <QString>

namespace landuo::state {

// Categories in order, each with its keywords in the order entered.
using ExpenseClassDict = state::StringListMap;

// The built-in mapping: 14 categories with 30 keywords.
const ExpenseClassDict& default_expense_class_dict();

// read_the_dct: the newest "字典:" record as it stands (also an empty
// mapping); the built-in mapping when there is none, the state file cannot be
// read or the record does not parse. Shows nothing.
ExpenseClassDict read_the_dct();

// Equal as mappings: the same categories, each with an equal keyword list;
// the order of the categories does not count.
bool same_mapping(const ExpenseClassDict& a, const ExpenseClassDict& b);

// save_the_dct: appends a "字典:" record holding `dict` and shows "保存成功"
// (500 x 100, "修改已经保存！") when it differs from read_the_dct(); writes and
// shows nothing when it is the same. `saved` tells whether a record was written.
Status save_the_dct(const ExpenseClassDict& dict, Reporter& reporter, bool* saved = nullptr);

// "保存成功" (500 x 100) with "修改已经保存！": what both setting editors show
// after a save that wrote a record.
Message setting_saved_message();

// The first category, in mapping order, with a keyword contained in the
// content (case-sensitive, untrimmed); an empty text when none matches.
QString category_of(const ExpenseClassDict& dict, const QString& content);

}  // namespace landuo::state
