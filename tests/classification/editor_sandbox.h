#pragma once
// A setting editor opened over a sandboxed state file: `open()` makes a
// fresh editor (closing the one before), and the editor closes with the test.

#include "tests/state/state_sandbox.h"
#include "tests/support/window_checks.h"

#include <QPointer>
#include <QString>

namespace landuo::test {

template <class Editor> class EditorSandbox : public StateSandbox {
protected:
    void TearDown() override
    {
        if (editor)
            editor->close();
        flushDeletes();
        StateSandbox::TearDown();
    }

    // The state file: the welcome flag, then `records`.
    void store(const QString& records) { write(gbk(QStringLiteral("010600020000") + records)); }

    Editor* open()
    {
        if (editor)
            editor->close();
        flushDeletes();
        editor = new Editor(&reporter);
        return editor;
    }

    QPointer<Editor> editor;
};

}  // namespace landuo::test
