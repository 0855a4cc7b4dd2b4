/*
 * Keeps the company's name and tax ID in one record, and splits it again by the fixed length of
 * the ID, not by searching for the blank.
 */
#include "state/own_company.h"

#include "state/state_file.h"
#include "state/state_messages.h"

namespace landuo::state {

std::optional<OwnCompany> read_own_company()
{
    const auto value = last_record_value(kCompanyPrefix);
    // The written form: name (at least one character), a blank, the ID.
    if (!value || value->size() < kTaxIdLength + 2 ||
        value->at(value->size() - kTaxIdLength - 1) != QLatin1Char(' '))
        return std::nullopt;
    // Counting from the end lets the name hold blanks: "甲 乙", a blank and the ID split at index 3.
    return OwnCompany {value->left(value->size() - kTaxIdLength - 1), value->right(kTaxIdLength)};
}

bool is_valid_company_entry(const QString& name, const QString& id)
{
    return !name.isEmpty() && id.size() == kTaxIdLength;
}

QString company_record(const QString& name, const QString& id)
{
    return kCompanyPrefix + name + QLatin1Char(' ') + id;
}

Status store_company_entry(const QString& name, const QString& id, const QString& workingFolder,
                           Reporter& reporter)
{
    // Checked before anything is appended, so an invalid entry stores neither the company nor the
    // working folder.
    if (!is_valid_company_entry(name, id)) {
        warn(reporter, kCompanyEntryInvalid);
        return Status::failure(kCompanyEntryInvalid);
    }
    return append_records({company_record(name, id), workingFolder}, reporter);
}

}  // namespace landuo::state
