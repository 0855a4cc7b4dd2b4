#pragma once
// The values the line rules of one page fill in, before the final stage turns
// them into an InvoiceRecord.

#include "core/reporter.h"
#include "records/invoice_record.h"

#include <QString>
#include <optional>
#include <vector>

namespace landuo::recognition {

struct WorkingValues {
    // Unset until a rule gives them; one still unset at the end makes the
    // extraction fail.
    std::optional<QString> number, seller, content, date, buyer, buyerId, sellerId, title, code;
    // Absent until a rule gives them; they may stay absent.
    FieldValue amount, tax, total;
    // Not found until a rule gives it (not found is not the same as "0").
    std::optional<QString> rate;

    // Messages for the user that the rules ran into (shown by the caller).
    std::vector<Message> notices;
};

}  // namespace landuo::recognition
