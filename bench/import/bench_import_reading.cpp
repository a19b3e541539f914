// Reading export files: a generated Letterboxd diary of just under 20 MiB and a Filmaffinity ratings page of
// 5,000 rows, read by the client (file read, UTF-8 decoding, the CSV reader or the row expression, the rows)
// against Python's own csv module and re module doing the same on the same bytes (Debian's /usr/bin/python3;
// the same expression, header search and row rules), in the same run and in alternating rounds. Prints the
// medians of each side's time per read and of the per-round ratio of Python's time to the client's: 1 or
// more means the client reads at least as fast.

#include "bench_support.h"
#include "generated/s.h"
#include "import/import_file_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An odd number, so each median is the figure of one actual round, the fourth of the seven once
// sorted, and not a mean of two.
constexpr int rounds = 7;
// Both sides divide their total by this count, so changing it alters how long a round lasts but
// not the unit of the figures.
constexpr int readsPerRound = 3;

// The reference: each mode reads the file `reads` times and prints the rows it found and the seconds it took.
constexpr char pythonReference[] = R"py(
import csv, html, io, re, sys, time

def read_diary(path):
    with open(path, 'rb') as f:
        data = f.read()
    text = data.decode('utf-8', errors='replace')
    if text.startswith('\ufeff'):
        text = text[1:]
    reader = csv.reader(io.StringIO(text, newline=''))
    header = None
    for cells in reader:
        keys = [c.lower().strip() for c in cells]
        if 'name' in keys and 'year' in keys:
            header = {k: i for i, k in enumerate(keys)}
            break
    title_at, year_at, date_at = header['name'], header['year'], header.get('watched date')
    rows = []
    for cells in reader:
        if not ''.join(cells).strip():
            continue
        if title_at >= len(cells) or year_at >= len(cells):
            continue
        title = cells[title_at].strip()
        if not title:
            continue
        year = cells[year_at].strip()
        watched = cells[date_at].strip() if date_at is not None and date_at < len(cells) else None
        rows.append((title, year, watched or None))
    return rows

RATING_ROW = re.compile(r'<div class="user-rating">(\d+)</div>\s*</td>\s*<td>\s*([^<]+?)\s*\((\d{4})\)\s*</td>')

def read_ratings(path):
    with open(path, 'rb') as f:
        data = f.read()
    text = data.decode('utf-8', errors='replace')
    if 'class="ml movie-ratings"' not in text or 'class="user-rating"' not in text:
        return []
    rows = []
    for m in RATING_ROW.finditer(text):
        title = m.group(2)
        if '&' in title:
            title = html.unescape(title)
        title = title.strip()
        if title:
            rows.append((title, m.group(3), min(max(float(m.group(1)), 1.0), 10.0)))
    return rows

mode, path, reads = sys.argv[1], sys.argv[2], int(sys.argv[3])
read = read_diary if mode == 'csv' else read_ratings
start = time.perf_counter()
for _ in range(reads):
    rows = read(path)
print(len(rows), time.perf_counter() - start)
)py";

// These go into the diary line as they stand, so a title that holds a comma or a quote must
// already be in CSV form. The last one, for instance, reads back as The "Burning" Plain. The mix
// makes both readers handle plain fields, quoted fields, doubled quotes and letters outside ASCII.
const QStringList titles {u"Solaris"_s,
                          u"Stalker"_s,
                          u"\"Thelma & Louise\""_s,
                          u"Romeo + Juliet"_s,
                          u"Amélie"_s,
                          u"Cría cuervos"_s,
                          u"\"Crouching Tiger, Hidden Dragon\""_s,
                          u"The Thing"_s,
                          u"L'Atalante"_s,
                          u"\"The \"\"Burning\"\" Plain\""_s};

// A diary as Letterboxd writes it, just under the size limit.
QByteArray diaryFile()
{
    // The columns must keep the order of the line built below: Name is at index 1, Year at 2 and
    // Watched Date at 7, and the reference finds them by these names in lower case.
    QByteArray file = "Date,Name,Year,Letterboxd URI,Rating,Rewatch,Tags,Watched Date\n";
    QRandomGenerator random(20240601);
    // The loop tests the size before it appends, so the last line may pass this limit. A line here
    // is well under 200 bytes, which keeps the finished file below importMaxFileBytes.
    const qint64 limit = importMaxFileBytes - 200;
    while (file.size() < limit) {
        const QString &title = titles.at(random.bounded(int(titles.size())));
        const int year = 1920 + random.bounded(105);
        // The upper bound is exclusive, so the draw is 1 to 10 and the rating 0.5 to 5 in half
        // steps: a draw of 7 gives 3.5. About one row in four has no rating.
        const QString rating = random.bounded(4) == 0 ? QString() : QString::number(random.bounded(1, 11) / 2.0);
        // The texts are all put in by one arg call, so month and day fill both dates of the line.
        // Days stop at 28, which keeps every date valid in any month.
        const QString line = u"2024-%1-%2,%3,%4,https://boxd.it/%5,%6,%7,%8,2024-%1-%2\n"_s.arg(
            QString::number(random.bounded(1, 13)).rightJustified(2, u'0'),
            QString::number(random.bounded(1, 29)).rightJustified(2, u'0'), title, QString::number(year),
            QString::number(random.generate(), 36), rating, random.bounded(5) == 0 ? u"Yes"_s : QString(),
            random.bounded(3) == 0 ? u"\"festival, rewatch\""_s : QString());
        file += line.toUtf8();
    }
    return file;
}

QByteArray ratingsPage(int rows)
{
    // The reference returns no rows at all unless this table class and the user-rating class both
    // appear in the page with exactly this spelling.
    QByteArray page = "<!DOCTYPE html>\n<html><body>\n<table class=\"ml movie-ratings\">\n";
    QRandomGenerator random(5000);
    for (int i = 0; i < rows; ++i) {
        // Every seventh title holds an entity, so entity decoding is part of the work timed; the
        // other titles hold letters outside ASCII.
        const QString title = i % 7 == 0 ? u"Tom &amp; Jerry %1"_s.arg(i) : u"Película número %1"_s.arg(i);
        // The markup must keep matching the reference's RATING_ROW: the rating div, the next cell,
        // then the title and a four-digit year in brackets. Years run from 1920 to 2024 and
        // ratings from 1 to 10.
        const QString row = u"<tr>\n  <td><div class=\"user-rating\">%1</div></td>\n  <td>%2 (%3)</td>\n</tr>\n"_s.arg(
            QString::number(random.bounded(1, 11)), title, QString::number(1920 + random.bounded(105)));
        page += row.toUtf8();
    }
    page += "</table>\n</body></html>\n";
    return page;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure. The file closes on return, which flushes its buffer
    // before either side opens it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct PythonRun
{
    // Stays at -1 when the run fails, which keeps a failure apart from a file in which no rows
    // were found.
    qsizetype rows = -1;
    double secondsPerRead = 0;
};

PythonRun runPython(const QString &script, const QString &mode, const QString &path)
{
    QProcess python;
    // The script takes its own time around the reads, so the interpreter's start-up and imports
    // are not in the figure.
    python.start(u"/usr/bin/python3"_s, {script, mode, path, QString::number(readsPerRound)});
    if (!python.waitForFinished(300000) || python.exitCode() != 0)
        return {};
    // The script prints the row count and the total seconds: "5000 0.036" becomes 5000 rows and
    // 0.012 s per read.
    const QList<QByteArray> fields = python.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return {};
    return {fields.at(0).toLongLong(), fields.at(1).toDouble() / readsPerRound};
}

struct ClientRun
{
    qsizetype rows = -1;
    double secondsPerRead = 0;
};

ClientRun runClient(const QString &path, ImportSource source)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype rows = -1;
    for (int i = 0; i < readsPerRound; ++i) {
        // The load is destroyed at the end of each pass, so freeing its rows is part of the time
        // measured.
        const ImportFileLoad load = readImportFile(path, source);
        rows = load.failure == ImportFileLoad::Failure::None ? load.parsed.rows.size() : -1;
    }
    return {rows, double(clock.nsecsElapsed()) / 1e9 / readsPerRound};
}

bool compare(const char *name, const QString &script, const QString &mode, const QString &path, ImportSource source)
{
    std::vector<double> clientTimes;
    std::vector<double> pythonTimes;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const PythonRun reference = runPython(script, mode, path);
        const ClientRun subject = runClient(path, source);
        // The test for a negative count is needed because two failed runs would both hold -1 and
        // pass as equal. Times are kept only when both sides found the same number of rows.
        if (reference.rows < 0 || subject.rows != reference.rows) {
            std::fprintf(stderr, "%s: the client read %lld rows, Python %lld\n", name, qlonglong(subject.rows),
                         qlonglong(reference.rows));
            return false;
        }
        clientTimes.push_back(subject.secondsPerRead);
        pythonTimes.push_back(reference.secondsPerRead);
        // Python's time is on top, so 0.06 s against 0.03 s gives 2. The target judges the median
        // of these per-round ratios, which can differ from the ratio of the two median times.
        ratios.push_back(reference.secondsPerRead / subject.secondsPerRead);
    }
    std::printf("%-36s client %8.1f ms  python %8.1f ms  python/client %.2f\n", name, bench::median(clientTimes) * 1000,
                bench::median(pythonTimes) * 1000, bench::median(ratios));
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.1f ms / %.1f ms", bench::median(pythonTimes) * 1000,
                  bench::median(clientTimes) * 1000);
    return bench::reportTarget((std::string("import reading, python / client: ") + name).c_str(), figures,
                               bench::median(ratios), bench::AtLeast, 1.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    S::load(u"en"_s);
    QTemporaryDir dir;
    const QString script = dir.filePath(u"reference.py"_s);
    const QString diary = dir.filePath(u"diary.csv"_s);
    const QString ratings = dir.filePath(u"movie-ratings.html"_s);
    // The checks stop at the first failure, so nothing is written unless the temporary directory
    // exists.
    if (!dir.isValid() || !writeFile(script, pythonReference) || !writeFile(diary, diaryFile())
        || !writeFile(ratings, ratingsPage(5000))) {
        std::fprintf(stderr, "cannot write the files to read\n");
        return 1;
    }
    std::printf("%s", bench::buildNote());
    std::printf("diary: %lld bytes; ratings page: 5000 rows, %lld bytes; %d rounds of %d reads each side\n",
                qlonglong(QFileInfo(diary).size()), qlonglong(QFileInfo(ratings).size()), rounds, readsPerRound);
    // Each result is stored before the two are combined, so the ratings page is still measured and
    // reported when the diary misses its target.
    const bool diaryRead = compare("Letterboxd diary (csv)", script, u"csv"_s, diary, ImportSource::Letterboxd);
    const bool ratingsRead
        = compare("Filmaffinity ratings page (re)", script, u"re"_s, ratings, ImportSource::Filmaffinity);
    return diaryRead && ratingsRead ? 0 : 1;
}
