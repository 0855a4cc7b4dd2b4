#pragma once
// Checks shared by the window tests: the traits every window of the message
// and input family has, fonts, button colours and centred button rows.

#include <QSize>
#include <QString>
#include <QVector>

class QBoxLayout;
class QLayout;
class QWidget;

namespace landuo::test {

// Parentless, top-level, non-modal, shown, deleted once closed, with the
// program's window icon.
void expectFamilyWindow(QWidget* w);

// Point size and weight, and the family when one is given.
void expectFont(QWidget* w, int pointSize, bool bold, const QString& family = QString());

// The widget's style sheet sets its background to rgb(<rgb>).
void expectColour(QWidget* w, const char* rgb);

// A row in which each widget stands between expanding spacers.
void expectCentredRow(QLayout* row, const QVector<QWidget*>& widgets);

// Types text into a widget as a user does: ASCII through key presses, other
// characters as an input method commits them.
void typeText(QWidget* w, const QString& text);

// The size a window gets for a requested size: its layout's minimum wins.
QSize shownSize(QWidget* w, int width, int height);

// Deletes what deleteLater() left behind.
void flushDeletes();

// Left, top, right and bottom margins of a layout.
void expectMargins(QLayout* layout, int left, int top, int right, int bottom);

// The stretch factors of a box layout's items, in order.
void expectStretches(QBoxLayout* layout, const QVector<int>& stretches);

}  // namespace landuo::test
