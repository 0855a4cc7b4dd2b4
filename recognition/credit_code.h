#pragma once
// The unified social credit code (统一社会信用代码) of GB 32100-2015: 18
// characters from "0123456789ABCDEFGHJKLMNPQRTUWXY", the last a check
// character over the first 17. A misread character, or two swapped, almost
// always breaks the check.

#include <QString>

namespace landuo::recognition {

// True when `id` is 18 characters of the code's alphabet whose last is the
// check character of the first 17.
bool isValidCreditCode(const QString& id);

}  // namespace landuo::recognition
