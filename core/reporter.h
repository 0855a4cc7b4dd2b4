#pragma once
// How core code tells the user something. The GUI turns a Message into the
// standard message window (or a modal box); the command-line tool prints it.
// Core code never shows a window itself.

#include <QString>
#include <QStringList>
#include <vector>

namespace landuo {

struct Message {
    enum class Style {
        Standard,  // the standard message window (non-modal, caller goes on)
        Modal,     // a modal Qt message box
    };
    Style style = Style::Standard;
    int width = 400;
    int height = 200;
    QString title;
    QString text;
    QString button = QStringLiteral("Ok");
    QString fontFamily = QStringLiteral("宋体");
    int fontSize = 11;
};

// A standard message window of the given size, title and text.
inline Message standardMessage(int width, int height, const QString& title, const QString& text)
{
    Message m;
    m.width = width;
    m.height = height;
    m.title = title;
    m.text = text;
    return m;
}

class Reporter {
public:
    virtual ~Reporter() = default;
    // A message for the user (a window in the GUI).
    virtual void message(const Message& m) = 0;
    // One progress line for the message area of the main window.
    virtual void progress(const QString& line) = 0;
};

// Drops everything.
class NullReporter final : public Reporter {
public:
    void message(const Message&) override { }
    void progress(const QString&) override { }
};

// Keeps everything, for tests and for callers that show messages later.
class RecordingReporter final : public Reporter {
public:
    void message(const Message& m) override { messages.push_back(m); }
    void progress(const QString& line) override { lines.push_back(line); }
    std::vector<Message> messages;
    QStringList lines;
};

}  // namespace landuo
