#pragma once
// A generic keyword matcher over the whitespace parts of a page's lines.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace landuo::recognition {

// The thirteen criteria, in the order of the matcher's result.
enum class Criterion {
    Number,
    Seller,
    Content,
    Amount,
    Rate,
    Tax,
    Total,
    Date,
    Buyer,
    BuyerId,
    SellerId,
    Title,
    Code,
    Count
};

using MatchedValues = std::array<std::optional<QString>, static_cast<size_t>(Criterion::Count)>;

// For each line from the top, each whitespace part from the left and each
// criterion in order: the first of the criterion's keywords that the part
// contains gives the criterion its value (the part from the criterion's cut
// position on), when the criterion has none yet. `kind` names the document
// kind the matcher runs for.
MatchedValues new_sorting_method(const QStringList& lines, const QString& kind);

}  // namespace landuo::recognition
