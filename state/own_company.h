#pragma once
// OwnCompany: the user's own company, kept in the state file as
// "Company@ " + name + " " + 18-character tax ID.

#include "core/reporter.h"
#include "core/result.h"
#include "records/own_company.h"

#include <QString>
#include <optional>

namespace landuo::state {

using records::kTaxIdLength;
using records::OwnCompany;

// The message shown when the company window's entry is not valid.
inline const QString kCompanyEntryInvalid = QStringLiteral("公司名称或税号不正确，请重新输入！");

// The newest company record. Nothing when there is none, or when the newest
// one does not have the written form (a value of at least 20 characters with
// a blank before the last 18); an older record never stands in for it.
std::optional<OwnCompany> read_own_company();

// True when the entry may be stored: a non-empty name and an ID of exactly
// 18 characters, both taken as typed.
bool is_valid_company_entry(const QString& name, const QString& id);

// The text of the company record.
QString company_record(const QString& name, const QString& id);

// Stores a company entry made in the company window: the company record and,
// right after it, the working folder (an empty line when none has been
// chosen). An invalid entry shows "公司名称或税号不正确，请重新输入！" (500 x 200,
// "Warning") and writes nothing; so does any entry that cannot be written.
Status store_company_entry(const QString& name, const QString& id, const QString& workingFolder,
                           Reporter& reporter);

}  // namespace landuo::state
