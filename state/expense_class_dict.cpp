/*
 * Supplies the category mapping, detects whether an edited mapping differs from the one in force,
 * and sorts a text into a category by its keywords. Reading falls back to the built-in mapping,
 * and saving compares against that same result, so saving the built-in mapping unchanged on a
 * fresh state file appends nothing. No copy is cached: each read goes back to the state file.
 */
#include "state/expense_class_dict.h"

#include "state/literal_records.h"
#include "state/state_file.h"

#include <QHash>

namespace landuo::state {

const ExpenseClassDict& default_expense_class_dict()
{
    // The order matters to category_of: "专利咨询" contains keywords of both 咨询费 and 专利费, and gets 咨询费
    // because that entry stands first.
    static const ExpenseClassDict dict = {
        {QStringLiteral("交通费"),
         {QStringLiteral("铁路"), QStringLiteral("高铁"), QStringLiteral("出租"), QStringLiteral("机票"),
          QStringLiteral("客运服务费"), QStringLiteral("运输服务"), QStringLiteral("航空运输"),
          QStringLiteral("民航发展基金")}},
        {QStringLiteral("燃油费"), {QStringLiteral("汽油"), QStringLiteral("92号")}},
        {QStringLiteral("餐饮费"), {QStringLiteral("餐饮")}},
        {QStringLiteral("通信费"), {QStringLiteral("电信服务"), QStringLiteral("通信服务费")}},
        {QStringLiteral("物流费"), {QStringLiteral("收派服务"), QStringLiteral("物流辅助")}},
        {QStringLiteral("保险费"), {QStringLiteral("保险服务")}},
        {QStringLiteral("咨询费"), {QStringLiteral("财务咨询"), QStringLiteral("专利咨询")}},
        {QStringLiteral("物业费"), {QStringLiteral("物业管理")}},
        {QStringLiteral("住宿费"),
         {QStringLiteral("住宿服务"), QStringLiteral("代订住宿"), QStringLiteral("代订房费")}},
        {QStringLiteral("车位费"),
         {QStringLiteral("车位租金"), QStringLiteral("车位管理"), QStringLiteral("车位服务")}},
        {QStringLiteral("专利费"), {QStringLiteral("专利")}},
        {QStringLiteral("维修费"), {QStringLiteral("维修费")}},
        {QStringLiteral("金融服务费"), {QStringLiteral("金融服务")}},
        {QStringLiteral("取暖费"), {QStringLiteral("取暖费"), QStringLiteral("采暖")}},
    };
    return dict;
}

ExpenseClassDict read_the_dct()
{
    if (auto stored = state::read_string_list_map_record(state::kExpenseClassPrefix))
        return *stored;
    return default_expense_class_dict();
}

bool same_mapping(const ExpenseClassDict& a, const ExpenseClassDict& b)
{
    if (a.size() != b.size())
        return false;
    QHash<QString, QStringList> byName;
    for (const auto& entry : a)
        byName.insert(entry.first, entry.second);
    // A category repeated in `a` collapses in the hash, so such a list equals nothing, not even
    // itself.
    if (byName.size() != a.size())
        return false;
    for (const auto& entry : b) {
        auto it = byName.constFind(entry.first);
        if (it == byName.constEnd() || *it != entry.second)
            return false;
        // Erasing each match catches repeats in `b`: for a = {X, Y} and b = {X, X} the sizes
        // agree, but the second X is no longer found.
        byName.erase(it);
    }
    return byName.isEmpty();
}

Status save_the_dct(const ExpenseClassDict& dict, Reporter& reporter, bool* saved)
{
    // Cleared first so that the unchanged and failed exits both leave it false; success alone does
    // not mean that a record was written.
    if (saved)
        *saved = false;
    if (same_mapping(read_the_dct(), dict))
        return Status::success();
    Status stored = state::save_string_list_map_record(state::kExpenseClassPrefix, dict, reporter);
    if (!stored.ok())
        return stored;
    if (saved)
        *saved = true;
    reporter.message(setting_saved_message());
    return Status::success();
}

Message setting_saved_message()
{
    Message m;
    m.width = 500;
    m.height = 100;
    m.title = QStringLiteral("保存成功");
    m.text = QStringLiteral("修改已经保存！");
    return m;
}

QString category_of(const ExpenseClassDict& dict, const QString& content)
{
    for (const auto& entry : dict)
        for (const QString& keyword : entry.second)
            if (content.contains(keyword))
                return entry.first;
    return QString();
}

}  // namespace landuo::state
