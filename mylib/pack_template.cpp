// Packs the sources of a Word template into a .docx:
//   landuo_pack_template OUT.docx DIR...
// Every file below the folders becomes a part under its relative path; a file of a
// later folder replaces one of the same path of an earlier folder (the templates
// share one common folder). Every part must be well-formed XML.
#include "ooxml/package.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <cstdio>

using namespace landuo;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: landuo_pack_template OUT.docx DIR...\n");
        return 2;
    }
    QMap<QString, QByteArray> parts;
    for (int i = 2; i < args.size(); ++i) {
        QDir dir(args[i]);
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString file = it.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            QString name = dir.relativeFilePath(file);
            QByteArray bytes = f.readAll();
            auto parsed = ooxml::parseXml(bytes, file, name);
            if (!parsed) {
                std::fprintf(stderr, "%s\n", parsed.error().toLocal8Bit().constData());
                return 1;
            }
            parts.insert(name, bytes);
        }
    }
    // The content types and the package relationships first, as Word writes them.
    QStringList order = {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")};
    for (const QString& name : parts.keys())
        if (!order.contains(name))
            order.append(name);
    ooxml::ZipWriter writer;
    for (const QString& name : order) {
        if (!parts.contains(name)) {
            std::fprintf(stderr, "missing %s\n", qPrintable(name));
            return 1;
        }
        if (Status s = writer.add(name, parts.value(name)); !s) {
            std::fprintf(stderr, "%s\n", s.error().toLocal8Bit().constData());
            return 1;
        }
    }
    auto bytes = writer.finish();
    if (!bytes) {
        std::fprintf(stderr, "%s\n", bytes.error().toLocal8Bit().constData());
        return 1;
    }
    QDir().mkpath(QFileInfo(args[1]).path());
    if (Status s = ooxml::savePackage(bytes.value(), args[1]); !s) {
        std::fprintf(stderr, "%s\n", s.error().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
