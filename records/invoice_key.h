#pragma once
// What tells two booked invoices apart. An invoice number is the key on its
// own, except where a number is no key: the "/" of tickets, "无", the
// "（默认）" numbers manual entry gives and an empty number. Such a row is
// told apart by every field from 发票种类 to 发票代码.

#include <QString>
#include <QStringList>

namespace landuo::records {

// Whether the invoice number (blanks around do not count) tells its invoice
// apart on its own.
bool isKeyNumber(const QString& number);

// The key of a booked invoice: `number` when it is a key, else the fields
// from 发票种类 to 发票代码 (the fourteen columns after the serial, the
// number among them), each without blanks around, joined.
QString invoiceKey(const QString& number, const QStringList& kindToCode);

}  // namespace landuo::records
