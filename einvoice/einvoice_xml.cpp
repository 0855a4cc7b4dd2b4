/*
 * Turns one invoice XML file into an EInvoice of plain strings. The file is checked for size,
 * parsed and tested for its root element, and each step can end the call with a failure. After
 * that nothing fails: an absent element leaves its field empty, so the caller must test the fields
 * it depends on.
 */
#include "einvoice/einvoice_xml.h"

#include "ooxml/limits.h"
#include "ooxml/xml_util.h"

#include <QFile>
#include <QFileInfo>

namespace landuo::einvoice {
namespace {

using ooxml::childNamed;

// Goes down one element name at a time from `node` and returns the text of the last one. An empty
// node reads as "" in pugixml.
QString textAt(pugi::xml_node node, std::initializer_list<const char*> path)
{
    for (const char* name : path)
        node = childNamed(node, name);
    // Trimming makes a text of mere blanks count as empty, which the fallbacks for number and date
    // rely on.
    return QString::fromUtf8(node.text().get()).trimmed();
}

}  // namespace

Result<EInvoice> readEInvoice(const QString& path)
{
    using R = Result<EInvoice>;
    const QString what = QStringLiteral("文件【%1】").arg(QFileInfo(path).fileName());
    const ooxml::Limits limits;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("%1无法打开：%2").arg(what, f.errorString()));
    // Tested before readAll(), so an oversized file is not loaded; exactly maxPartSize bytes still
    // pass.
    if (f.size() > limits.maxPartSize)
        return R::failure(QStringLiteral("%1过大（%2 字节），已拒绝读取").arg(what).arg(f.size()));
    auto xml = ooxml::parseForeignXml(f.readAll(), what, QStringLiteral("XML"));
    if (!xml)
        return R::failure(xml.error());
    // Nodes are handles into the document held by `xml`, which must therefore outlive the last
    // textAt().
    const pugi::xml_node root = xml.value()->doc.document_element();
    if (!ooxml::isNamed(root, "EInvoice"))
        return R::failure(QStringLiteral("%1不是数电发票的XML文件（没有 EInvoice）").arg(what));

    EInvoice e;
    const pugi::xml_node header = childNamed(root, "Header");
    const pugi::xml_node labels = childNamed(header, "InherentLabel");
    e.vatKindCode = textAt(labels, {"GeneralOrSpecialVAT", "LabelCode"});
    e.vatKindName = textAt(labels, {"GeneralOrSpecialVAT", "LabelName"});
    e.invoiceType = textAt(labels, {"EInvoiceType", "LabelName"});
    const pugi::xml_node supervision = childNamed(root, "TaxSupervisionInfo");
    e.number = textAt(supervision, {"InvoiceNumber"});
    if (e.number.isEmpty())
        e.number = textAt(header, {"EIid"});
    const pugi::xml_node data = childNamed(root, "EInvoiceData");
    const pugi::xml_node basic = childNamed(data, "BasicInformation");
    // Cuts a timestamp to its date: "2024-03-05 10:20:30" gives "2024-03-05".
    e.issueDate = textAt(supervision, {"IssueTime"}).left(10);
    if (e.issueDate.isEmpty())
        e.issueDate = textAt(basic, {"RequestTime"}).left(10);
    const pugi::xml_node seller = childNamed(data, "SellerInformation");
    e.sellerName = textAt(seller, {"SellerName"});
    e.sellerId = textAt(seller, {"SellerIdNum"});
    const pugi::xml_node buyer = childNamed(data, "BuyerInformation");
    e.buyerName = textAt(buyer, {"BuyerName"});
    e.buyerId = textAt(buyer, {"BuyerIdNum"});
    e.amount = textAt(basic, {"TotalAmWithoutTax"});
    e.tax = textAt(basic, {"TotalTaxAm"});
    e.total = textAt(basic, {"TotalTax-includedAmount"});
    for (const pugi::xml_node& n : data.children()) {
        if (!ooxml::isNamed(n, "IssuItemInformation"))
            continue;
        // The order must match Item's fields; swapped values would still compile.
        e.items.push_back({textAt(n, {"ItemName"}), textAt(n, {"TaxRate"}), textAt(n, {"Amount"}),
                           textAt(n, {"ComTaxAm"})});
    }
    return R::success(std::move(e));
}

}  // namespace landuo::einvoice
