/*
 * Supplies the keyword list used for screening and stores an edited one. Reading falls back to a
 * built-in list when no stored one can be used, and saving compares with what reading returns, so
 * an unchanged list is not written again.
 */
#include "classification/non_business_keywords.h"

#include "state/expense_class_dict.h"
#include "state/literal_records.h"
#include "state/state_file.h"

namespace landuo::classification {

const NonBusinessKeywordList& default_non_business_keywords()
{
    // Built on the first call and shared by all later ones, with every keyword switched on.
    static const NonBusinessKeywordList list = [] {
        const char* const keywords[] = {
            "个人护理",
            "美容美发",
            "健身器材",
            "健身服务",
            "健身房会员费",
            "家用跑步机",
            "宠物用品",
            "宠物服务",
            "宠物食品",
            "宠物美容费",
            "旅游度假",
            "景区门票",
            "三亚旅游度假酒店住宿费",
            "黄山景区门票",
            "珠宝首饰",
            "收藏品",
            "黄金项链",
            "书画作品收藏",
            "家政服务",
            "家庭清洁用品",
            "家庭钟点工服务费",
            "家用洗衣液",
            "婚庆服务",
            "婚礼用品",
            "婚庆策划费",
            "结婚喜糖",
            "美容护肤",
            "美容",
        };
        NonBusinessKeywordList l;
        for (const char* k : keywords)
            l.append({QString::fromUtf8(k), kFlagOn});
        return l;
    }();
    return list;
}

NonBusinessKeywordList reading_keywords()
{
    auto stored = state::read_pair_list_record(state::kNonBusinessPrefix);
    // A stored list without entries counts as no list, so the built-in keywords come back after an
    // empty one is saved.
    if (!stored || stored->isEmpty())
        return default_non_business_keywords();
    return *stored;
}

Status save_irrevelant_keywords_list(const NonBusinessKeywordList& list, Reporter& reporter, bool* saved)
{
    // Cleared first, so every early return leaves it false; only a completed write sets it.
    if (saved)
        *saved = false;
    if (reading_keywords() == list)
        return Status::success();
    Status stored = state::save_pair_list_record(state::kNonBusinessPrefix, list, reporter);
    if (!stored.ok())
        return stored;
    if (saved)
        *saved = true;
    reporter.message(state::setting_saved_message());
    return Status::success();
}

}  // namespace landuo::classification
