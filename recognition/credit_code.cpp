/*
 * Tests an 18-character code by a weighted sum modulo 31, each character counting as its position
 * in kAlphabet.
 */
#include "recognition/credit_code.h"

namespace landuo::recognition {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKLMNPQRTUWXY";  // 31 characters
constexpr int kWeights[17] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};

// Case matters: lower-case letters give -1, as do I, O, S, V and Z.
int valueOf(QChar c)
{
    for (int i = 0; i < 31; ++i)
        if (c == QLatin1Char(kAlphabet[i]))
            return i;
    return -1;
}

}  // namespace

bool isValidCreditCode(const QString& id)
{
    if (id.size() != 18)
        return false;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const int v = valueOf(id[i]);
        if (v < 0)
            return false;
        sum += v * kWeights[i];
    }
    // The outer % 31 maps 31 to 0: a sum of 62 needs '0', a sum of 40 gives 22, 'N'.
    const int check = (31 - sum % 31) % 31;
    return valueOf(id[17]) == check;
}

}  // namespace landuo::recognition
