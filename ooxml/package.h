#pragma once
// An Office Open XML package (an xlsx workbook, a docx document): the zip file read
// into memory under the bounds of Limits, its parts by name, the relationship and
// content-type parts, and writing a new package that copies every part it is not
// given anew byte for byte (compressed data as it is), saved atomically.

#include "core/result.h"
#include "ooxml/limits.h"
#include "ooxml/xml_util.h"
#include "ooxml/zip_io.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace landuo::ooxml {

// Part names are written without a leading "/" ("xl/workbook.xml").
// "xl/worksheets/sheet1.xml" -> "xl/worksheets/"; "" for a part at the root.
QString directoryOf(const QString& part);
// A relationship target resolved against the folder of its source part:
// "xl/" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; "/xl/a.xml" is
// absolute; "%20" and "../" are resolved.
QString resolve(const QString& baseDir, const QString& target);
// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString relsPartOf(const QString& part);
// Part names compare without regard to case and a leading "/".
QString partKey(const QString& part);
// Whether a relationship type ends with `suffix` ("/worksheet"), so that the
// transitional and the strict namespaces both match.
bool typeEndsWith(const char* type, const char* suffix);

constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kStrictOfficeRelNs = "http://purl.oclc.org/ooxml/officeDocument/relationships";

struct Relationship {
    QString id;
    QString type;
    QString target;  // resolved part name; the target as written when external
    bool external = false;
};
// The relationships of a .rels part, targets resolved against `baseDir` (the folder
// of the source part).
std::vector<Relationship> relationshipsOf(const XmlPart& rels, const QString& baseDir);
// "rId<n>" with the smallest n not used in the .rels part.
QString freeRelationshipId(const XmlPart& rels);
// Appends a relationship (Target as given, relative to the source part's folder).
void addRelationship(XmlPart& rels, const QString& id, const QString& type, const QString& target);
// Adds an Override for `partName` to [Content_Types].xml.
void addContentTypeOverride(XmlPart& types, const QString& partName, const char* contentType);
// Removes the Override of `partName`; whether there was one.
bool removeContentTypeOverride(XmlPart& types, const QString& partName);

class Package {
public:
    // `kind` names the kind of document in error texts ("xlsx", "Word").
    explicit Package(QString kind = QString()) : kind_(std::move(kind)) { }

    // Reads `path` into memory (the file is closed at once). Failure, with a
    // description fit for the user that names the file, for a missing, unreadable,
    // empty or oversized file and a file that is no zip archive.
    Status open(const QString& path, const Limits& limits = Limits());

    bool isOpen() const { return zip_.isOpen(); }
    // The path as shown to the user (native separators).
    const QString& what() const { return what_; }
    const QString& kind() const { return kind_; }
    const ZipReader& zip() const { return zip_; }

    bool contains(const QString& part) const { return zip_.isOpen() && zip_.find(part) >= 0; }
    // A whole part; failure when it is missing ("… 不是有效的 <kind> 文件：缺少 <part>"),
    // damaged or beyond the limits.
    Result<QByteArray> readPart(const QString& part);
    // A part read as a stream (see ZipReader::stream), for parts too large to hold;
    // failure when it is missing, damaged or inflates beyond the ratio bound.
    Status streamPart(const QString& part, const std::function<bool(const char* data, qint64 size)>& consume);
    // A part parsed as XML.
    Result<std::unique_ptr<XmlPart>> readXml(const QString& part);
    // The main part named by the package relationships (type ".../officeDocument"),
    // `fallback` when _rels/.rels names none; `rootRels` receives the parsed
    // _rels/.rels when the package has one.
    Result<QString> mainPart(const QString& fallback, std::unique_ptr<XmlPart>* rootRels);

    // Writes a part anew: a status when the writer added the part `name` (key: its
    // partKey), nothing when the part is not its to write.
    using PartWriter =
        std::function<std::optional<Status>(ZipWriter& writer, const QString& name, const QString& key)>;
    // The bytes of a new package: every entry of the opened file in its order, written
    // by `write` or else copied unchanged, except those whose key is in `dropped`; then
    // the parts of `newParts` (in order) that are not in the file, through `write`.
    Result<QByteArray> build(const PartWriter& write, const QSet<QString>& dropped,
                             const QStringList& newParts) const;

private:
    QString kind_;
    QString what_;
    ZipReader zip_;
};

// Writes the bytes of a package to `path` through a temporary file in the same
// folder renamed over the target when complete: a failure leaves an existing file
// as it was. Fails with a description for a path that is a folder, a read-only
// target, an unwritable folder, and a target held open by another program.
Status savePackage(const QByteArray& bytes, const QString& path);

}  // namespace landuo::ooxml
