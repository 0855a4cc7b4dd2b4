#include "classification/input_text.h"

namespace landuo::classification {

namespace {

// Unicode white space lies in the Basic Multilingual Plane, so a surrogate is
// never white space and a code unit test is enough.
bool is_white(QChar c) { return c.isSpace(); }

}  // namespace

bool is_blank(const QString& text)
{
    for (QChar c : text)
        if (!is_white(c))
            return false;
    return true;
}

QStringList split_words(const QString& text)
{
    QStringList words;
    QString word;
    for (QChar c : text) {
        if (is_white(c)) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

}  // namespace landuo::classification
