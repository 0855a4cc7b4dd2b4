#pragma once
// The list and map records of the state file: the NonBusinessKeywordList
// ("企经无关:" + list of pairs) and the ExpenseClassDict ("字典:" + map of
// lists). Each save stores the whole value again; a reader takes the newest
// record only, and a newest record that does not parse counts as none.

#include "state/state_literal.h"
#include "core/reporter.h"
#include "core/result.h"

#include <optional>

namespace landuo::state {

std::optional<PairList> read_pair_list_record(const QString& prefix);
std::optional<StringListMap> read_string_list_map_record(const QString& prefix);

Status save_pair_list_record(const QString& prefix, const PairList& value, Reporter& reporter);
Status save_string_list_map_record(const QString& prefix, const StringListMap& value, Reporter& reporter);

}  // namespace landuo::state
