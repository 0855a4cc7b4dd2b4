#pragma once
// The edit operations of the expense-class editor on a working
// ExpenseClassDict. Each one either changes the mapping and succeeds, or
// leaves it exactly as it was and fails with the text the user is shown.
// Category names stay unique; a keyword text stands at most once in the whole
// mapping (equality, not containment). Widget-free.

#include "state/expense_class_dict.h"
#include "core/result.h"

namespace landuo::classification {

using state::ExpenseClassDict;

// Index of the category with exactly this name, or -1.
int category_index(const ExpenseClassDict& dict, const QString& name);

// Index of the first category, in mapping order, whose keyword list holds
// exactly this text, or -1.
int category_holding(const ExpenseClassDict& dict, const QString& keyword);

// Orders the categories by name, ascending by Unicode code points.
void sort_by_code_points(ExpenseClassDict& dict);

// Appends a category with no keywords. Refuses a blank name and an existing one.
Status add_category(ExpenseClassDict& dict, const QString& name);

// Gives the category at `index` the new name (its keywords stay), then orders
// all categories by code point. Refuses a blank name and any existing name,
// the category's own included.
Status rename_category(ExpenseClassDict& dict, int index, const QString& name);

// Removes the category at `index` with its keywords.
void remove_category(ExpenseClassDict& dict, int index);

// Splits the input into words and appends them, in input order, to the
// category at `index`; a word typed twice is added once. Refuses input
// without words, and adds nothing when any word already stands in a category
// (the first such category in mapping order, and within it the first word in
// input order, is named).
Status add_keywords(ExpenseClassDict& dict, int index, const QString& input);

// Replaces keyword `keyword` of category `category` in place with the text
// taken whole. Refuses a blank text and a text that stands in any category,
// the unchanged keyword included.
Status rename_keyword(ExpenseClassDict& dict, int category, int keyword, const QString& text);

// Removes the first occurrence of the keyword from the category's list;
// false when it is not there.
bool remove_keyword(ExpenseClassDict& dict, int category, const QString& keyword);

}  // namespace landuo::classification
