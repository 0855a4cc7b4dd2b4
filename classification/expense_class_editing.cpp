/*
 * Changes a mapping of categories to keywords held by the caller, without loading or storing it.
 * Each operation finishes its checks before its first change, so a failure leaves the mapping
 * untouched and the caller needs no undo. An index out of range changes nothing, which lets a
 * caller pass on the -1 of a failed category_index.
 */
#include "classification/expense_class_editing.h"

#include "classification/input_text.h"

#include <QVector>
#include <algorithm>

namespace landuo::classification {

namespace {

const QString kBlankCategory = QStringLiteral("费用种类的名称不能为空，请重新输入！");
const QString kBlankKeyword = QStringLiteral("关键词不能为空，请重新输入！");

bool valid(const ExpenseClassDict& dict, int index) { return index >= 0 && index < dict.size(); }

}  // namespace

int category_index(const ExpenseClassDict& dict, const QString& name)
{
    for (int i = 0; i < dict.size(); ++i)
        if (dict.at(i).first == name)
            return i;
    return -1;
}

int category_holding(const ExpenseClassDict& dict, const QString& keyword)
{
    for (int i = 0; i < dict.size(); ++i)
        if (dict.at(i).second.contains(keyword))
            return i;
    return -1;
}

void sort_by_code_points(ExpenseClassDict& dict)
{
    // QString's own order compares UTF-16 code units, which puts characters
    // beyond U+FFFF before U+E000..U+FFFF; compare whole code points instead.
    std::stable_sort(dict.begin(), dict.end(), [](const auto& a, const auto& b) {
        // For example, U+1F600 is stored as D83D DE00 and would sort before U+FF01 by code units,
        // because D83D is below FF01. As code points, 1F600 is the larger and sorts after it.
        const QVector<uint> x = a.first.toUcs4();
        const QVector<uint> y = b.first.toUcs4();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
    });
}

Status add_category(ExpenseClassDict& dict, const QString& name)
{
    if (is_blank(name))
        return Status::failure(kBlankCategory);
    if (category_index(dict, name) >= 0)
        return Status::failure(name + QStringLiteral("已经存在，不可重复！"));
    // Appended without sorting, so the new category stays last until a rename sorts the mapping.
    dict.append({name, QStringList()});
    return Status::success();
}

Status rename_category(ExpenseClassDict& dict, int index, const QString& name)
{
    if (!valid(dict, index))
        return Status::success();
    if (is_blank(name))
        return Status::failure(kBlankCategory);
    if (category_index(dict, name) >= 0)
        return Status::failure(QStringLiteral("修改后的分类名称【") + name +
                               QStringLiteral("】已经存在，不可重复！"));
    dict[index].first = name;
    // Sorting can move any category, so indexes taken before this call are stale; look the
    // category up by name again.
    sort_by_code_points(dict);
    return Status::success();
}

void remove_category(ExpenseClassDict& dict, int index)
{
    if (valid(dict, index))
        dict.remove(index);
}

Status add_keywords(ExpenseClassDict& dict, int index, const QString& input)
{
    if (!valid(dict, index))
        return Status::success();
    QStringList words = split_words(input);
    // Must come before the append, because the search below compares only with words already
    // stored. The input "a b a" becomes a, b.
    words.removeDuplicates();
    if (words.isEmpty())
        return Status::failure(QStringLiteral("输入为空，请重新输入！"));
    // All words are checked against all categories, the target included, before any is added.
    for (const auto& category : dict) {
        for (const QString& word : words) {
            if (category.second.contains(word))
                return Status::failure(QStringLiteral("新输入的关键词【") + word +
                                       QStringLiteral("】在费用分类【") + category.first +
                                       QStringLiteral("】里面已经存在！不可重复索引！"));
        }
    }
    dict[index].second << words;
    return Status::success();
}

Status rename_keyword(ExpenseClassDict& dict, int category, int keyword, const QString& text)
{
    if (!valid(dict, category) || keyword < 0 || keyword >= dict.at(category).second.size())
        return Status::success();
    if (is_blank(text))
        return Status::failure(kBlankKeyword);
    const int holder = category_holding(dict, text);
    if (holder >= 0)
        return Status::failure(QStringLiteral("修改后的关键词【") + text + QStringLiteral("】在费用分类【") +
                               dict.at(holder).first + QStringLiteral("】里面已经存在！不可重复索引！"));
    dict[category].second[keyword] = text;
    return Status::success();
}

bool remove_keyword(ExpenseClassDict& dict, int category, const QString& keyword)
{
    // The index test comes first and stops the expression, so dict[category] is not reached with a
    // bad index.
    return valid(dict, category) && dict[category].second.removeOne(keyword);
}

}  // namespace landuo::classification
