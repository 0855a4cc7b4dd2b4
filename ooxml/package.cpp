/*
 * Reads a zip package into memory, finds its parts and relationships, and puts together a new
 * package from the old one. Package::open() has to succeed before parts can be read; until then
 * each part counts as missing. Callers change parsed XML parts through the free functions, which
 * set the modified flag, and then call build(), which asks a callback about each entry and copies
 * those it does not write. The bytes that build() returns reach the disk through savePackage().
 */
#include "ooxml/package.h"

#include "core/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

namespace landuo::ooxml {

QString directoryOf(const QString& part)
{
    int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString resolve(const QString& baseDir, const QString& target)
{
    // Decoded before splitting, so an encoded slash or dot counts like a plain one.
    QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QString path = decoded.startsWith(QLatin1Char('/')) ? decoded.mid(1) : baseDir + decoded;
    QStringList out;
    for (const QString& seg : path.split(QLatin1Char('/'))) {
        // A ".." at the root is ignored, so the result cannot climb out of the package.
        // "xl/worksheets/" with "../media/a.png" gives "xl/media/a.png".
        if (seg == QLatin1String(".."))
            !out.isEmpty() ? out.removeLast() : void();
        else if (seg != QLatin1String(".") && !seg.isEmpty())
            out.append(seg);
    }
    return out.join(QLatin1Char('/'));
}

QString relsPartOf(const QString& part)
{
    // An empty part name gives "_rels/.rels", the relationships of the package itself.
    return directoryOf(part) + QStringLiteral("_rels/") + part.mid(directoryOf(part).size()) +
           QStringLiteral(".rels");
}

QString partKey(const QString& part)
{
    return part.startsWith(QLatin1Char('/')) ? part.mid(1).toLower() : part.toLower();
}

bool typeEndsWith(const char* type, const char* suffix)
{
    size_t n = std::strlen(type), k = std::strlen(suffix);
    // The length test comes first, since a suffix longer than the type would put the pointer
    // before the start of the string.
    return n >= k && std::strcmp(type + n - k, suffix) == 0;
}

std::vector<Relationship> relationshipsOf(const XmlPart& rels, const QString& baseDir)
{
    std::vector<Relationship> out;
    for (pugi::xml_node r = rels.doc.document_element().first_child(); r; r = r.next_sibling()) {
        if (!isNamed(r, "Relationship"))
            continue;
        Relationship rel;
        rel.id = QString::fromUtf8(r.attribute("Id").value());
        rel.type = QString::fromUtf8(r.attribute("Type").value());
        // pugixml gives an empty string for a missing attribute, so a relationship without
        // TargetMode counts as internal and its target is resolved.
        rel.external = std::strcmp(r.attribute("TargetMode").value(), "External") == 0;
        QString target = QString::fromUtf8(r.attribute("Target").value());
        rel.target = rel.external ? target : resolve(baseDir, target);
        out.push_back(std::move(rel));
    }
    return out;
}

QString freeRelationshipId(const XmlPart& rels)
{
    QSet<QString> ids;
    for (pugi::xml_node r = rels.doc.document_element().first_child(); r; r = r.next_sibling())
        if (isNamed(r, "Relationship"))
            ids.insert(QString::fromUtf8(r.attribute("Id").value()));
    int k = 1;
    // Gaps are filled: with rId1 and rId3 taken the result is rId2. An id is free only until it is
    // added, so add each relationship before asking for the next.
    while (ids.contains(QStringLiteral("rId%1").arg(k)))
        ++k;
    return QStringLiteral("rId%1").arg(k);
}

void addRelationship(XmlPart& rels, const QString& id, const QString& type, const QString& target)
{
    pugi::xml_node root = rels.doc.document_element();
    // The root's prefix is reused so that the new element falls into the same namespace as its
    // siblings. The id is not checked for duplicates here.
    pugi::xml_node rel = root.append_child((prefixOf(root) + "Relationship").c_str());
    rel.append_attribute("Id").set_value(id.toUtf8().constData());
    rel.append_attribute("Type").set_value(type.toUtf8().constData());
    rel.append_attribute("Target").set_value(target.toUtf8().constData());
    rels.modified = true;
}

void addContentTypeOverride(XmlPart& types, const QString& partName, const char* contentType)
{
    pugi::xml_node root = types.doc.document_element();
    pugi::xml_node override_ = root.append_child((prefixOf(root) + "Override").c_str());
    // The slash is added here, so partName must come without one.
    override_.append_attribute("PartName").set_value(("/" + partName).toUtf8().constData());
    override_.append_attribute("ContentType").set_value(contentType);
    types.modified = true;
}

bool removeContentTypeOverride(XmlPart& types, const QString& partName)
{
    pugi::xml_node root = types.doc.document_element();
    for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling())
        if (isNamed(o, "Override") &&
            partKey(QString::fromUtf8(o.attribute("PartName").value())) == partKey(partName)) {
            // Only the first match is removed. Returning at once also keeps the loop from stepping
            // on from a node that is gone.
            root.remove_child(o);
            types.modified = true;
            return true;
        }
    return false;
}

Status Package::open(const QString& path, const Limits& limits)
{
    // Set before the first check, because each failure below names the file through it.
    what_ = QDir::toNativeSeparators(path);
    QFileInfo info(path);
    if (!info.exists())
        return Status::failure(QStringLiteral("文件不存在：%1").arg(what_));
    if (!info.isFile())
        return Status::failure(QStringLiteral("%1 不是文件").arg(what_));
    // Checked before reading, so an oversized file never takes up memory. The shift by 20 turns
    // bytes into MB for the message.
    if (info.size() > limits.maxFileSize)
        return Status::failure(
            QStringLiteral("文件过大（%1 MB），已拒绝打开：%2").arg(info.size() >> 20).arg(what_));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("无法读取文件 %1：%2").arg(what_, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own; a read that broke off shows only in error().
    if (file.error() != QFileDevice::NoError)
        return Status::failure(QStringLiteral("无法读取文件 %1：%2").arg(what_, file.errorString()));
    file.close();
    if (bytes.isEmpty())
        return Status::failure(QStringLiteral("%1 是空文件，不是有效的 %2 文件").arg(what_, kind_));
    return zip_.open(std::move(bytes), what_, kind_, limits);
}

Result<QByteArray> Package::readPart(const QString& part)
{
    // A package that is not open takes the same path as one without the part and gets the same
    // message.
    int index = zip_.isOpen() ? zip_.find(part) : -1;
    if (index < 0)
        return Result<QByteArray>::failure(
            QStringLiteral("%1 不是有效的 %2 文件：缺少 %3").arg(what_, kind_, part));
    return zip_.read(index);
}

Status Package::streamPart(const QString& part, const std::function<bool(const char*, qint64)>& consume)
{
    int index = zip_.isOpen() ? zip_.find(part) : -1;
    if (index < 0)
        return Status::failure(QStringLiteral("%1 不是有效的 %2 文件：缺少 %3").arg(what_, kind_, part));
    return zip_.stream(index, consume);
}

Result<std::unique_ptr<XmlPart>> Package::readXml(const QString& part)
{
    auto bytes = readPart(part);
    if (!bytes)
        return Result<std::unique_ptr<XmlPart>>::failure(bytes.error());
    return parseXml(std::move(bytes).value(), what_, part);
}

Result<QString> Package::mainPart(const QString& fallback, std::unique_ptr<XmlPart>* rootRels)
{
    QString main = fallback;
    // Without _rels/.rels the fallback stands and rootRels is left untouched. If the part exists
    // but cannot be read or parsed, the call fails instead of falling back.
    if (contains(QStringLiteral("_rels/.rels"))) {
        auto rels = readXml(QStringLiteral("_rels/.rels"));
        if (!rels)
            return Result<QString>::failure(rels.error());
        // The base folder is empty because these targets are relative to the package root. The
        // first internal match wins.
        for (const Relationship& r : relationshipsOf(*rels.value(), QString()))
            if (!r.external && typeEndsWith(r.type.toUtf8().constData(), "/officeDocument")) {
                main = r.target;
                break;
            }
        if (rootRels)
            *rootRels = std::move(rels.value());
    }
    return Result<QString>::success(main);
}

Result<QByteArray> Package::build(const PartWriter& write, const QSet<QString>& dropped,
                                  const QStringList& newParts) const
{
    ZipWriter writer;
    QSet<QString> written;
    if (zip_.isOpen()) {
        for (int i = 0; i < zip_.count(); ++i) {
            QString key = partKey(zip_.name(i));
            // A dropped key is not recorded as written, so a part that is also in newParts is
            // still written, after the old entries.
            if (dropped.contains(key))
                continue;
            // The callback has three outcomes: nothing means copy the entry as it is, success
            // means it has been written, and a failure ends the build.
            std::optional<Status> added = write(writer, zip_.name(i), key);
            Status s = added ? *added : writer.copy(zip_, i);
            if (!s)
                return Result<QByteArray>::failure(s.error());
            written.insert(key);
        }
    }
    // Runs even when no file was opened, so a package can be built from newParts alone. Names
    // already written, or listed twice, are skipped.
    for (const QString& name : newParts) {
        QString key = partKey(name);
        if (name.isEmpty() || written.contains(key))
            continue;
        std::optional<Status> added = write(writer, name, key);
        // There is no old entry to copy here, so a part the callback declines is left out.
        if (!added)
            continue;
        if (!*added)
            return Result<QByteArray>::failure(added->error());
        written.insert(key);
    }
    return writer.finish();
}

Status savePackage(const QByteArray& bytes, const QString& path)
{
    const QString what = QDir::toNativeSeparators(path);
    QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Status::failure(QStringLiteral("无法保存到 %1：该路径不是文件").arg(what));
    // The write bit, not only access(): a read-only file stays read-only for every user.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        return Status::failure(QStringLiteral("无法保存到 %1：文件是只读的").arg(what));
    landuo::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("无法保存到 %1：无法在所在文件夹中创建临时文件（%2）")
                                   .arg(what, file.errorString()));
    // A short write counts as a failure, and flushing brings buffered errors out before the target
    // is replaced.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Taken before cancelling, so that the message gives the reason for the failed write.
        QString error = file.errorString();
        file.cancelWriting();
        return Status::failure(QStringLiteral("无法保存到 %1：写入失败（%2）").arg(what, error));
    }
    if (!file.commit()) {
        // the last bytes can still fail to reach a full disk; otherwise the rename failed
        const QString reason = file.errorString();
        // This compares against the exact text of the error string, so the wording here and in
        // SaveFile must stay the same; otherwise a full disk would be reported as a file in use.
        if (reason == QStringLiteral("磁盘空间不足"))
            return Status::failure(QStringLiteral("无法保存到 %1：写入失败（%2）").arg(what, reason));
        return Status::failure(
            QStringLiteral("无法保存到 %1：文件可能正被其他程序打开（%2）").arg(what, reason));
    }
    return Status::success();
}

}  // namespace landuo::ooxml
