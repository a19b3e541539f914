/*
 * Turns an English message catalogue in JSON into the C++ sources s.h and s.cpp. The catalogue is
 * read and checked before the output directory is touched, so a bad input leaves earlier output as
 * it was. Messages go to stderr; the exit code is 0 on success, 1 when reading, checking or
 * opening an output fails, and 2 for wrong arguments.
 */
#include "generated/catalogue.h"
#include "tool/s_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

std::optional<Catalogue> readCatalogue(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << path << ": " << file.errorString() << Qt::endl;
        return std::nullopt;
    }
    QString error;
    std::optional<Catalogue> catalogue = Catalogue::fromJson(file.readAll(), &error);
    if (!catalogue)
        err() << path << ": " << error << Qt::endl;
    return catalogue;
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err() << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    file.write(text.toUtf8());
    return true;
}

int generate(const QString &englishPath, const QString &outputDir)
{
    const std::optional<Catalogue> english = readCatalogue(englishPath);
    if (!english)
        return 1;
    // The generator keeps a reference to the catalogue, so english must outlive it.
    SGenerator generator(*english);
    QString error;
    if (!generator.check(&error)) {
        err() << englishPath << ": " << error << Qt::endl;
        return 1;
    }
    QDir().mkpath(outputDir);
    // The && stops at the first failure: when s.h cannot be opened, s.cpp is not touched.
    return writeFile(outputDir + u"/s.h"_s, generator.header())
            && writeFile(outputDir + u"/s.cpp"_s, generator.source())
        ? 0
        : 1;
}

void usage()
{
    err() << "usage: reelmonde-catalogue-tool generate EN.json OUTPUT_DIR" << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args.at(0) == u"generate")
        return generate(args.at(1), args.at(2));
    usage();
    return 2;
}
