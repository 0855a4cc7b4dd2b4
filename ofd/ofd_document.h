#pragma once
// An OFD file (the national fixed-layout format): a zip of XML parts, read
// through the package layer's zip container under its limits on sizes,
// compression ratio and entry count. Every XML part is parsed as foreign XML:
// a document type or entity declaration is refused, never expanded.
//
// Lengths on the page are millimetres, as OFD gives them, from the page's
// top-left corner, y downwards.

#include "core/result.h"
#include "ooxml/limits.h"
#include "ooxml/xml_util.h"
#include "ofd/ofd_page.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace landuo::ooxml {
class ZipReader;
}

namespace landuo::ofd {

struct Font {
    QString name;    // FontName
    QString family;  // FamilyName
    QString file;    // package path of an embedded font file, or empty
};

struct Media {
    QString file;    // package path
    QString format;  // as declared ("PNG", "JPEG", "GBIG2", ...), may be empty
};

struct Attachment {
    QString name;    // "original_invoice", ...
    QString format;  // "xml", ...
    QString file;    // package path
};

// A seal put on a page by a signature: its picture is an OFD of its own
// (or an image) inside the signature's value.
struct Stamp {
    QString pageId;
    QRectF box;           // on the page, mm
    QString signedValue;  // package path of the signature's value
};

class Document {
public:
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Opens the file at `path`; the failure names the file.
    static Result<std::unique_ptr<Document>> open(const QString& path,
                                                  const ooxml::Limits& limits = ooxml::Limits());
    // An OFD held in memory (a seal inside a signature); `what` names it.
    static Result<std::unique_ptr<Document>> fromBytes(QByteArray bytes, const QString& what,
                                                       const ooxml::Limits& limits = ooxml::Limits());

    const QString& what() const { return what_; }
    // The CustomData entries of OFD.xml, in their order (name, value).
    const std::vector<std::pair<QString, QString>>& customData() const { return customData_; }
    const std::vector<Attachment>& attachments() const { return attachments_; }
    // Package path of the custom tag index (Tags/CustomTags.xml), or empty.
    const QString& customTagsFile() const { return customTags_; }
    const std::vector<Stamp>& stamps() const { return stamps_; }

    int pageCount() const { return int(pages_.size()); }
    // The ID the document gives page `index` (0-based); object references of
    // the custom tags name pages by it.
    QString pageId(int index) const { return pages_[size_t(index)].id; }
    // Page `index` with its template's objects first. A page part that is
    // missing or damaged is a failure naming the file.
    Result<Page> page(int index);

    const Font* font(const QString& id) const;
    const Media* media(const QString& id) const;

    // A part by its package path ("Doc_0/Res/x.png"); the failure names the file.
    Result<QByteArray> readPart(const QString& path);
    Result<std::unique_ptr<ooxml::XmlPart>> readXml(const QString& path);

private:
    Document();
    Status load();
    Status loadResources(const QString& resFile);
    Status loadSignatures(const QString& signaturesFile);
    Status addObjects(Page& page, const QString& contentFile);

    struct PageEntry {
        QString id;
        QString file;
        QRectF box;
    };

    std::unique_ptr<ooxml::ZipReader> zip_;
    QString what_;
    QString docFolder_;
    QRectF defaultBox_;
    std::vector<std::pair<QString, QString>> customData_;
    std::vector<Attachment> attachments_;
    QString customTags_;
    std::vector<Stamp> stamps_;
    std::vector<PageEntry> pages_;
    QHash<QString, QString> templates_;  // template ID -> content part
    QHash<QString, Font> fonts_;
    QHash<QString, Media> media_;
    QHash<QString, DrawParam> drawParams_;
};

// A package path resolved against the folder of the part that names it: a
// leading "/" starts at the package root; "." and ".." are folded.
QString resolvePath(const QString& folder, const QString& loc);

}  // namespace landuo::ofd
