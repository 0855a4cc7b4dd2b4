/*
 * Joins the record store to the literal parser and writer: the prefix selects the record, and the
 * rest of its text is the literal. An empty result means either no record or one that does not
 * parse; callers cannot tell which.
 */
#include "state/literal_records.h"

#include "state/state_file.h"

namespace landuo::state {

std::optional<PairList> read_pair_list_record(const QString& prefix)
{
    const auto value = last_record_value(prefix);
    return value ? parse_pair_list(*value) : std::nullopt;
}

std::optional<StringListMap> read_string_list_map_record(const QString& prefix)
{
    const auto value = last_record_value(prefix);
    return value ? parse_string_list_map(*value) : std::nullopt;
}

Status save_pair_list_record(const QString& prefix, const PairList& value, Reporter& reporter)
{
    return append_record(prefix + write_pair_list(value), reporter);
}

Status save_string_list_map_record(const QString& prefix, const StringListMap& value, Reporter& reporter)
{
    return append_record(prefix + write_string_list_map(value), reporter);
}

}  // namespace landuo::state
