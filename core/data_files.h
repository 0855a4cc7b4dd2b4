#pragma once
// Where the program finds the files it ships with: the user manual and the
// Word templates in mylib/, Qt's translations in translations/. A file is
// looked for in the folder the program starts in, then beside the program
// (the build tree, an unpacked folder), then in the installed data folder
// share/landuo/ next to the program's bin/ folder (/usr/share/landuo/ for the
// Debian package; relative to the program, so an unpacked package works too).

#include <QString>
#include <QStringList>

namespace landuo {

// The files the program needs from those folders (relative paths): the
// user manual and the two Word templates.
QStringList shipped_data_files();

// The folders searched, in order, as absolute paths. `programFolder` is the
// folder the program file lies in (empty: the running program's own).
QStringList data_folders(const QString& programFolder = {});

// The installed data folder for a program in `programFolder` (empty: the
// running program's), whether it exists or not.
QString installed_data_folder(const QString& programFolder = {});

// The first existing file `relative` (e.g. "mylib/std_template_a.docx") in
// those folders; empty when none holds it.
QString find_data_file(const QString& relative, const QString& programFolder = {});

// The first existing folder `relative` (e.g. "translations"); empty when none.
QString find_data_folder(const QString& relative, const QString& programFolder = {});

}  // namespace landuo
