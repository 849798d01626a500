#pragma once

#include <QString>
#include <QStringList>

// Where a module library shipped with the program is looked for: beside the program and, only
// for a program that itself lies inside the build tree, in the build tree's module folder. An
// installed program never loads a library from a build path (empty buildTree: no build tree).
QStringList programModuleDirs(const QString& programDir, const QString& buildTree, const QString& buildTreeModules);

// The full path of the module file of that name for this program; empty when no folder has it.
QString programModulePath(const QString& fileName);
