/*
 * Command-line tool that either generates the message accessor sources from the English catalogue
 * or checks one catalogue against the English one and the key sets. The first argument and the
 * argument count pick the mode, and the mode's return value becomes the exit status: 0 for
 * success, 1 for a failure or found faults, 2 for a wrong call. Faults and the verdict go to
 * stdout, all other messages to stderr.
 */
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_validator.h"
#include "catalogue/message_lookup.h"
#include "catalogue/tool/s_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Reports a failed open or parse itself, with the path in front, so a caller only has to stop on
// nullopt.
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

int generate(const QString &englishPath, const QString &outputDir, const QString &qmlDir)
{
    const std::optional<Catalogue> english = readCatalogue(englishPath);
    if (!english)
        return 1;
    // The generator keeps a reference to the catalogue, so `english` must outlive it.
    SGenerator generator(*english);
    QString error;
    // Runs before the folders are made and the files opened, so a rejected catalogue leaves
    // earlier output untouched.
    if (!generator.check(&error)) {
        err() << englishPath << ": " << error << Qt::endl;
        return 1;
    }
    QDir().mkpath(outputDir);
    QDir().mkpath(qmlDir);
    // The chain stops at the first file that cannot be opened, and the files after it keep their
    // old content.
    return writeFile(outputDir + u"/s.h"_s, generator.header())
            && writeFile(outputDir + u"/s.cpp"_s, generator.source())
            && writeFile(qmlDir + u"/S.qml"_s, generator.qml())
        ? 0
        : 1;
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << path << ": " << file.errorString() << Qt::endl;
        return std::nullopt;
    }
    return file.readAll();
}

// Prints every fault of the catalogue; exit status 1 when there is any. A file named after a language
// code ("de.json") is linted as that language's catalogue.
int validate(const QString &cataloguePath, const QString &intlDir)
{
    // Only the last suffix is dropped: "de.json" gives "de", but "de.old.json" gives "de.old",
    // which is looked up as it stands. Without a match the language stays empty.
    const QString baseName = QFileInfo(cataloguePath).completeBaseName();
    const QString language = MessageLookup::languageCodes().contains(baseName) ? baseName : QString();
    // All three files are read before the test below, so one run reports each file that cannot be
    // read.
    const std::optional<Catalogue> english = readCatalogue(intlDir + u"/en.json"_s);
    const std::optional<QByteArray> keySets = readFile(intlDir + u"/key_sets.json"_s);
    // Stays unparsed because the validator's check takes the raw bytes.
    const std::optional<QByteArray> data = readFile(cataloguePath);
    if (!english || !keySets || !data)
        return 1;
    QString error;
    const std::optional<CatalogueValidator> validator
        = CatalogueValidator::create(*english, *keySets, &error, language);
    if (!validator) {
        err() << error << Qt::endl;
        return 1;
    }
    const QStringList faults = validator->check(*data);
    QTextStream out(stdout);
    for (const QString &fault : faults)
        out << cataloguePath << ": " << fault << Qt::endl;
    if (faults.isEmpty())
        out << cataloguePath << ": sound" << Qt::endl;
    return faults.isEmpty() ? 0 : 1;
}

void usage()
{
    err() << "usage: reelmonde-catalogue-tool generate EN.json OUTPUT_DIR QML_DIR\n"
             "       reelmonde-catalogue-tool validate CATALOGUE.json [INTL_DIR]\n"
             "INTL_DIR holds en.json and key_sets.json (default: the folder of CATALOGUE.json).\n"
             "A CATALOGUE named after a language code (de.json) is also linted as that language."
          << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 4 && args.at(0) == u"generate")
        return generate(args.at(1), args.at(2), args.at(3));
    // Without INTL_DIR the catalogue's own folder is used, so intl/de.json is checked against
    // intl/en.json.
    if ((args.size() == 2 || args.size() == 3) && args.at(0) == u"validate")
        return validate(args.at(1), args.size() == 3 ? args.at(2) : QFileInfo(args.at(1)).absolutePath());
    usage();
    return 2;
}
