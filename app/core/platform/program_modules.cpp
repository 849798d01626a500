/*
 * Finds a module library's file by trying an ordered list of folders. The program's own folder
 * comes first, so a module there wins over one in the build tree.
 */
#include "core/platform/program_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList programModuleDirs(const QString& programDir, const QString& buildTree, const QString& buildTreeModules)
{
    QStringList dirs{programDir};
    const QString tree = QDir::cleanPath(buildTree);
    // The slash keeps /src/build2/app from matching the tree /src/build. Without the empty check,
    // an empty tree would leave just "/", a prefix of all absolute Unix paths.
    if (!buildTree.isEmpty() && QDir::cleanPath(programDir).startsWith(tree + QLatin1Char('/'))) {
        dirs << buildTreeModules;
    }
    return dirs;
}

QString programModulePath(const QString& fileName)
{
#ifdef TOVRA_BUILD_TREE
    // Canonical, as the program's own folder is.
    const QString buildTree = QFileInfo(QStringLiteral(TOVRA_BUILD_TREE)).canonicalFilePath();
    const QString buildTreeModules = QStringLiteral(TOVRA_BUILD_TREE_MODULES);
#else
    const QString buildTree;
    const QString buildTreeModules;
#endif
    for (const QString& dir : programModuleDirs(QCoreApplication::applicationDirPath(), buildTree, buildTreeModules)) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}
