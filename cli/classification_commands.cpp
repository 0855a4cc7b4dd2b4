// landuo-cli categories, keywords and screen: the two setting editors and the
// non-business screening with its review.
#include "cli/job_command.h"
#include "classification/classification_jobs.h"

namespace landuo::cli {

namespace {

using classification::CategoryEdit;
using classification::KeywordEdit;

// The action word and the number of words after it.
template <class Action> struct Verb {
    const char* word;
    Action action;
    int operands;
};

// Splits the positional words into the action and its operands; without any words the action is
// "show". On success `operands` holds exactly the number of words the table asks for. Otherwise
// the usage error is set on args and the result is null. The returned pointer leads into `verbs`,
// so the table must outlive its use. For example "rename A B" leaves A and B, while "rename A" is
// refused because 2 operands are required.
template <class Action>
const Verb<Action>* findVerb(const std::vector<Verb<Action>>& verbs, JobArgs& args, QStringList& operands)
{
    operands = args.positional();
    const QString word = operands.isEmpty() ? QStringLiteral("show") : operands.takeFirst();
    for (const Verb<Action>& v : verbs)
        if (word == QLatin1String(v.word)) {
            // Surplus words are refused as well as missing ones. The callers index the operands
            // relying on this check.
            if (operands.size() != v.operands) {
                args.usageError(QStringLiteral("“%1”需要 %2 个参数").arg(word).arg(v.operands));
                return nullptr;
            }
            return &v;
        }
    args.usageError(QStringLiteral("未知的操作“%1”").arg(word));
    return nullptr;
}

// The last number of an entry must cover the highest operand index that runCategories reads for
// that action: RenameKeyword reads w[2] and so needs 3. The table is static, which keeps the
// pointers from findVerb valid after the call.
const std::vector<Verb<CategoryEdit::Action>>& categoryVerbs()
{
    using A = CategoryEdit::Action;
    static const std::vector<Verb<A>> v = {{"show", A::Show, 0},
                                           {"add", A::Add, 1},
                                           {"remove", A::Remove, 1},
                                           {"rename", A::Rename, 2},
                                           {"add-keywords", A::AddKeywords, 2},
                                           {"remove-keyword", A::RemoveKeyword, 2},
                                           {"rename-keyword", A::RenameKeyword, 3}};
    return v;
}

// No entry takes more than two operands, which is what runKeywords passes on. "on" and "off" are
// separate actions with one keyword each, so the wanted state is never an operand.
const std::vector<Verb<KeywordEdit::Action>>& keywordVerbs()
{
    using A = KeywordEdit::Action;
    static const std::vector<Verb<A>> v = {{"show", A::Show, 0},     {"add", A::Add, 1},
                                           {"remove", A::Remove, 1}, {"rename", A::Rename, 2},
                                           {"on", A::SwitchOn, 1},   {"off", A::SwitchOff, 1}};
    return v;
}

// Turns the words into a CategoryEdit and leaves the change itself to run_category_edit. After a
// failed lookup the empty result is enough, since findVerb has already put the error into args.
JobResult runCategories(JobArgs& args)
{
    QStringList w;
    const auto* verb = findVerb(categoryVerbs(), args, w);
    if (!verb)
        return {};
    CategoryEdit edit;
    edit.action = verb->action;
    using A = CategoryEdit::Action;
    // The role of `text` depends on the action: the new category for Add, the new name for Rename,
    // the keywords for AddKeywords, and the existing keyword for RemoveKeyword and RenameKeyword.
    // Fields an action does not use keep their defaults.
    switch (edit.action) {
    case A::Show:
        break;
    case A::Add:
        edit.text = w[0];
        break;
    case A::Remove:
        edit.category = w[0];
        break;
    case A::Rename:
    case A::AddKeywords:
    case A::RemoveKeyword:
        edit.category = w[0];
        edit.text = w[1];
        break;
    // The one action with three operands: "rename-keyword C old new" gives category C, text "old"
    // and newText "new".
    case A::RenameKeyword:
        edit.category = w[0];
        edit.text = w[1];
        edit.newText = w[2];
        break;
    }
    return classification::run_category_edit(edit);
}

JobResult runKeywords(JobArgs& args)
{
    QStringList w;
    const auto* verb = findVerb(keywordVerbs(), args, w);
    if (!verb)
        return {};
    KeywordEdit edit;
    edit.action = verb->action;
    // QStringList::value returns an empty string beyond the end, so no switch on the action is
    // needed: "show" leaves both fields empty, "add" fills the first and "rename" fills both.
    edit.keyword = w.value(0);
    edit.newKeyword = w.value(1);
    return classification::run_keyword_edit(edit);
}

}  // namespace

void addClassificationCommands(std::vector<JobCommand>& out)
{
    JobCommand categories;
    categories.name = QStringLiteral("categories");
    categories.arguments = QStringLiteral(
        "[show | add 分类 | remove 分类 | rename 分类 新名称 | add-keywords 分类 "
        "\"关键词 关键词…\" | remove-keyword 分类 关键词 | rename-keyword 分类 关键词 新关键词]");
    categories.summary = QStringLiteral("显示或修改费用分类及其关键词（同“费用分类”设置，修改后即保存）");
    categories.run = runCategories;
    out.push_back(std::move(categories));

    JobCommand keywords;
    keywords.name = QStringLiteral("keywords");
    keywords.arguments = QStringLiteral(
        "[show | add 关键词 | remove 关键词 | rename 关键词 新关键词 | on 关键词 | off 关键词]");
    keywords.summary = QStringLiteral("显示或修改经营无关关键词及其勾选（同“经营无关”设置，修改后即保存）");
    keywords.run = runKeywords;
    out.push_back(std::move(keywords));

    JobCommand screen;
    screen.name = QStringLiteral("screen");
    screen.summary = QStringLiteral(
        "按经营无关关键词筛选一个月的发票；给出 --mark 时把这些发票标记为“账外结算”（同“无关票筛选”）");
    screen.options = {
        valueOption(QStringLiteral("total"), QStringLiteral("综合汇总文件（.xlsx）"), QStringLiteral("文件")),
        valueOption(QStringLiteral("month"), QStringLiteral("会计月份，例如 202405"), QStringLiteral("月份")),
        valueOption(QStringLiteral("mark"), QStringLiteral("要标记为账外结算的发票号码（可多次给出）"),
                    QStringLiteral("发票号码")),
        valueOption(QStringLiteral("date"), QStringLiteral("标记时写入的结算日期 YYYY-MM-DD（可不给）"),
                    QStringLiteral("日期"))};
    // All options are read before the usage error is looked at, so one test covers them all and
    // run_screening does not start on a command line that args has rejected.
    screen.run = [](JobArgs& args) {
        classification::ScreenJob job;
        job.totalFile = args.required(QStringLiteral("total"));
        job.month = args.required(QStringLiteral("month"));
        job.marks = args.values(QStringLiteral("mark"));
        job.settlementDate = args.date(QStringLiteral("date"), QDate());
        return args.usageError().isEmpty() ? classification::run_screening(job) : JobResult();
    };
    out.push_back(std::move(screen));
}

}  // namespace landuo::cli
