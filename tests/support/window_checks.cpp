/*
 * Test helpers that check windows and layouts, type into widgets and carry out pending deletions.
 * The checks report through gtest: an EXPECT lets the rest of the helper run, while an ASSERT
 * guards what the following lines dereference or index. A failed ASSERT leaves only the helper, so
 * the calling test goes on.
 */
#include "tests/support/window_checks.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QTest>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>
#include <gtest/gtest.h>

namespace landuo::test {

void expectFamilyWindow(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(w->windowIcon().pixmap(32, 32).isNull()) << "window icon";
}

void expectFont(QWidget* w, int pointSize, bool bold, const QString& family)
{
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->font().pointSize(), pointSize) << w->objectName().toStdString();
    EXPECT_EQ(w->font().bold(), bold) << w->objectName().toStdString();
    if (!family.isEmpty()) {
        EXPECT_EQ(w->font().family(), family) << w->objectName().toStdString();
    }
}

void expectColour(QWidget* w, const char* rgb)
{
    ASSERT_NE(w, nullptr);
    // Compares the whole style sheet as text, so `rgb` must match down to its spaces, as in "85,
    // 255, 0".
    EXPECT_EQ(w->styleSheet(), QStringLiteral("background-color: rgb(%1);").arg(QLatin1String(rgb)))
        << w->objectName().toStdString();
}

void expectCentredRow(QLayout* row, const QVector<QWidget*>& widgets)
{
    ASSERT_NE(row, nullptr);
    // Spacers stand at the even places, widgets at the odd ones: 2 widgets make 5 items, and items
    // 1 and 3 are widgets[0] and widgets[1].
    ASSERT_EQ(row->count(), 2 * widgets.size() + 1);
    for (int i = 0; i < row->count(); ++i) {
        if (i % 2 == 0) {
            QSpacerItem* spacer = row->itemAt(i)->spacerItem();
            ASSERT_NE(spacer, nullptr) << "item " << i;
            EXPECT_TRUE(spacer->expandingDirections() & Qt::Horizontal) << "item " << i;
        } else {
            EXPECT_EQ(row->itemAt(i)->widget(), widgets[i / 2]) << "item " << i;
        }
    }
}

// Splits the text where it changes between ASCII and other characters and sends each run on its
// own: "ab岚c" becomes key clicks for "ab", a commit of "岚" and a key click for "c".
void typeText(QWidget* w, const QString& text)
{
    QString run;
    bool asciiRun = true;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        if (asciiRun) {
            QTest::keyClicks(w, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QCoreApplication::sendEvent(w, &commit);
        }
        run.clear();
    };
    for (const QChar c : text) {
        // Both halves of a surrogate pair count as non-ASCII, so an emoji stays whole within one
        // commit.
        const bool ascii = c.unicode() < 0x80;
        if (ascii != asciiRun)
            flush();
        asciiRun = ascii;
        run += c;
    }
    // The loop flushes only on a change of kind, so the last run is still waiting here.
    flush();
}

QSize shownSize(QWidget* w, int width, int height)
{
    // Each dimension is raised separately: 400 x 200 against a minimum of 300 x 220 gives 400 x
    // 220.
    return QSize(width, height).expandedTo(w->layout()->minimumSize());
}

// Deferred deletions wait for an event loop, which a test body does not run; the null receiver
// covers all objects.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void expectMargins(QLayout* layout, int left, int top, int right, int bottom)
{
    ASSERT_NE(layout, nullptr);
    int l, t, r, b;
    layout->getContentsMargins(&l, &t, &r, &b);
    // A negative expected value means that this side is not checked.
    if (left >= 0) {
        EXPECT_EQ(l, left);
    }
    if (top >= 0) {
        EXPECT_EQ(t, top);
    }
    if (right >= 0) {
        EXPECT_EQ(r, right);
    }
    if (bottom >= 0) {
        EXPECT_EQ(b, bottom);
    }
}

void expectStretches(QBoxLayout* layout, const QVector<int>& stretches)
{
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), stretches.size());
    for (int i = 0; i < stretches.size(); ++i)
        EXPECT_EQ(layout->stretch(i), stretches[i]) << "item " << i;
}

}  // namespace landuo::test
