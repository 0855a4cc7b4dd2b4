#pragma once
// The GUI's Reporter: a Message becomes the standard message window (or a
// modal message box when the message asks for one); progress lines go to a
// callback (the main window's message area).

#include "core/reporter.h"

#include <QPointer>
#include <functional>

namespace landuo::windows {

class Information;

class WindowReporter final : public Reporter {
public:
    using ProgressSink = std::function<void(const QString&)>;
    explicit WindowReporter(ProgressSink progressSink = {});

    void message(const Message& m) override;
    void progress(const QString& line) override;

    // The standard message window shown last (null once it is closed).
    QPointer<Information> lastWindow() const { return last_; }

private:
    ProgressSink progressSink_;
    QPointer<Information> last_;
};

}  // namespace landuo::windows
