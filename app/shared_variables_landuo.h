#pragma once
// Constants shared by the launcher, the main window and the tools.
// All texts are UTF-8; QString::fromUtf8 (or QString's const char*
// constructor) turns them into text.

namespace landuo {

// Shown in window titles, the status bar and the version text.
extern const char software_version[];
// The introduction text of the welcome window and of the quick reference:
// 51 lines separated by single line feeds.
extern const char userguidetext[];
// The version text of the help menu: three lines.
extern const char version_brief[];
// The closing words of the status-bar clock and of the introduction text.
extern const char slogan[];

// Contact details (configure-time settings; see app/CMakeLists.txt).
extern const char contact_account[];  // messaging-service account
extern const char contact_message[];  // short inquiry message to send it
extern const char contact_email[];    // e-mail address
// The two lines of the contact window: "方法一、…" and "方法二、…".
extern const char contact_line_1[];
extern const char contact_line_2[];

}  // namespace landuo
