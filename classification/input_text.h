#pragma once
// How the two setting editors read what the user typed. Widget-free.

#include <QString>
#include <QStringList>

namespace landuo::classification {

// True when the text holds nothing but white space (any Unicode white space,
// the full-width space U+3000 and the no-break space included), or nothing.
bool is_blank(const QString& text);

// The words of the text: split at runs of Unicode white space; leading and
// trailing white space give no words.
QStringList split_words(const QString& text);

}  // namespace landuo::classification
