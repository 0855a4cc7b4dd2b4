#pragma once
// The folder the program works in. The state file supdata.dat is kept in the
// folder the program starts in; a program run from the build tree or an
// unpacked folder keeps it there. An installed program (its data folder
// share/landuo/ beside its bin/) may be started by a desktop entry or a file
// manager from anywhere: started in the root folder, inside its installation
// (e.g. /usr) or in a folder it cannot write, it works in the user's home
// folder instead.

#include <QString>

namespace landuo::shell {

// The folder to work in, given the current folder, the program's folder and
// the user's home folder.
QString start_folder(const QString& current, const QString& programFolder, const QString& home);

// Changes the current folder to start_folder() for the running program.
void enter_start_folder();

}  // namespace landuo::shell
