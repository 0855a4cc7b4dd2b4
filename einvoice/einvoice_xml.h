#pragma once
// A fully digital invoice (数电发票) in its XML form: <EInvoice> with its
// EInvoiceData (seller, buyer, totals, item lines) and TaxSupervisionInfo
// (number and date). The file is parsed as foreign XML under the package
// layer's size limit: a document type or entity declaration is refused.

#include "core/result.h"

#include <QString>

#include <vector>

namespace landuo::einvoice {

struct Item {
    QString name;     // ItemName, "*生产生活服务*技术服务费"
    QString taxRate;  // TaxRate as written, "0.06"
    QString amount;   // Amount
    QString tax;      // ComTaxAm
};

struct EInvoice {
    QString number;       // TaxSupervisionInfo/InvoiceNumber, else Header/EIid
    QString issueDate;    // TaxSupervisionInfo/IssueTime (YYYY-MM-DD), else the date of RequestTime
    QString vatKindCode;  // GeneralOrSpecialVAT/LabelCode: "01" special, "02" ordinary
    QString vatKindName;  // its LabelName, "增值税专用发票"
    QString invoiceType;  // EInvoiceType/LabelName, "电子发票"
    QString sellerName, sellerId, buyerName, buyerId;
    QString amount;  // TotalAmWithoutTax
    QString tax;     // TotalTaxAm
    QString total;   // TotalTax-includedAmount
    std::vector<Item> items;
};

// Reads the file at `path`. Fails, naming the file, when it cannot be read,
// is too large, is not well-formed, declares a DTD, or is no <EInvoice>.
Result<EInvoice> readEInvoice(const QString& path);

}  // namespace landuo::einvoice
