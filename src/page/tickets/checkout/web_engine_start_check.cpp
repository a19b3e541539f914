/*
 * Predicts whether the web engine could start, without starting it. The decision works only on the
 * facts passed in, while the variant for the running process collects them from the user ids,
 * environment, arguments and file system.
 */
#include "page/tickets/checkout/web_engine_start_check.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

bool WebEngineStartCheck::canStart(const Facts &facts)
{
    if (!facts.helperFound)
        return false;
    if (!facts.root)
        return true;
    // The engine itself only asks whether its variable is there, whatever its value.
    if (facts.environment.contains(u"QTWEBENGINE_DISABLE_SANDBOX"_s))
        return true;
    const QString noSandbox = u"--no-sandbox"_s;
    // Flags are compared as whole words, so "--no-sandbox" counts but "--no-sandbox=1" does not.
    const QStringList flags = facts.environment.value(u"QTWEBENGINE_CHROMIUM_FLAGS"_s).split(u' ', Qt::SkipEmptyParts);
    return flags.contains(noSandbox) || facts.arguments.mid(1).contains(noSandbox);
}

bool WebEngineStartCheck::helperFoundHere(const QProcessEnvironment &environment)
{
    const QString helper = u"QtWebEngineProcess"_s;
    const auto runnable = [](const QString &path) {
        const QFileInfo file(path);
        return file.isFile() && file.isExecutable();
    };
    // A path given here is final: if it is not an executable file, the folders below are not
    // tried.
    if (const QString given = environment.value(u"QTWEBENGINEPROCESS_PATH"_s); !given.isEmpty())
        return runnable(given);
    return runnable(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + u'/' + helper)
        || runnable(QCoreApplication::applicationDirPath() + u'/' + helper);
}

bool WebEngineStartCheck::canStartHere()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Either id being root is enough, which covers a program that runs with a changed effective
    // user.
    return canStart(
        {getuid() == 0 || geteuid() == 0, environment, QCoreApplication::arguments(), helperFoundHere(environment)});
}
