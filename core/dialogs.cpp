/*
 * Holds a pointer to the Dialogs object in use, which starts at a built-in one that cancels
 * everything, so dialogs() can be called before anything is installed. setDialogs() swaps the
 * pointer and hands back the old one, so that a caller can restore it.
 */
#include "dialogs.h"

#include <QFileInfo>

namespace landuo {
namespace {

// Answers every question with "cancel": used until the GUI or a test installs its own.
class CancellingDialogs final : public Dialogs {
public:
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    int question(const QString&, const QString&, const QStringList&, int) override { return -1; }
    std::optional<QString> getText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

CancellingDialogs g_cancelling;
Dialogs* g_current = &g_cancelling;

}  // namespace

Dialogs& dialogs() { return *g_current; }

QString with_extension(const QString& chosen, const QString& extension)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + extension;
}

Dialogs* setDialogs(Dialogs* d)
{
    Dialogs* previous = g_current;
    // Null puts the cancelling object back, which keeps g_current non-null. An installed object
    // must stay alive until it is replaced here.
    g_current = d ? d : &g_cancelling;
    return previous;
}

}  // namespace landuo
