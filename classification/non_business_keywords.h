#pragma once
// NonBusinessKeywordList: the ordered list of (keyword, flag) entries naming
// goods and services unrelated to the business, kept in the state file as a
// "企经无关:" record. The flag "on" switches an entry on; any other text
// switches it off. The screening reads it; only its editor changes it.
// Widget-free.

#include "core/reporter.h"
#include "core/result.h"
#include "state/state_literal.h"

namespace landuo::classification {

using NonBusinessKeywordList = state::PairList;

inline const QString kFlagOn = QStringLiteral("on");
inline const QString kFlagOff = QStringLiteral("off");

// True for an entry the screening uses: its flag is exactly "on".
inline bool is_switched_on(const QPair<QString, QString>& entry) { return entry.second == kFlagOn; }

// The flag a check box sets: "on" when ticked, "off" otherwise.
inline QString flag_for(bool ticked) { return ticked ? kFlagOn : kFlagOff; }

// The built-in list: 28 entries, all switched on.
const NonBusinessKeywordList& default_non_business_keywords();

// reading_keywords: the newest "企经无关:" record; the built-in list when there
// is none, it is empty, the state file cannot be read or the record does not
// parse. Shows nothing.
NonBusinessKeywordList reading_keywords();

// save_irrevelant_keywords_list: appends a "企经无关:" record holding `list`
// and shows "保存成功" (500 x 100, "修改已经保存！") when it differs from
// reading_keywords() (entries and their order count); writes and shows
// nothing when it is the same. `saved` tells whether a record was written.
Status save_irrevelant_keywords_list(const NonBusinessKeywordList& list, Reporter& reporter,
                                     bool* saved = nullptr);

}  // namespace landuo::classification
