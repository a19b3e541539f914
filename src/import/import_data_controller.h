#pragma once

#include "api/api_client.h"
#include "import/import_library_matcher.h"
#include "import/import_rows_filter_model.h"
#include "import/import_rows_model.h"
#include "import/import_types.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <optional>

struct ImportFileLoad;
struct ImportPostOutcome;

/// The state of the data import page: a member chooses a source and gives one exported file; the file
/// becomes rows, every row is matched against the library, the member reviews the matches, and the
/// accepted rows are posted in one request. Stages: idle → processing → review → importing → done, with
/// cancel and back leading to idle. Nothing survives the controller; answers that arrive after it is gone,
/// or after the run or load they belong to was replaced, change nothing.
class ImportDataController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// Where the import stands.
    Q_PROPERTY(ImportTypes::Stage stage READ stage NOTIFY stageChanged FINAL)
    /// The interface language's code; it decides which sources are offered. Bind it to the language provider.
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageCodeChanged FINAL)
    /// The sources offered in the interface language, in offer order: {source, label}.
    Q_PROPERTY(QVariantList offeredSources READ offeredSources NOTIFY languageCodeChanged FINAL)
    /// The selected source; choosing one clears the error. Only idle accepts another.
    Q_PROPERTY(ImportTypes::Source source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    /// The selected source's name: "Letterboxd", "TMDB" or "Filmaffinity".
    Q_PROPERTY(QString sourceLabel READ sourceLabel NOTIFY sourceChanged FINAL)
    /// The selected source's export instructions.
    Q_PROPERTY(QString instructions READ instructions NOTIFY sourceChanged FINAL)
    /// The selected source's accepted files in display order: {name, destination}.
    Q_PROPERTY(QVariantList acceptedFiles READ acceptedFiles NOTIFY sourceChanged FINAL)
    /// The extensions the file dialog offers: "csv", and "html" for a source with HTML pages.
    Q_PROPERTY(QStringList fileExtensions READ fileExtensions NOTIFY sourceChanged FINAL)
    /// A file is being read (between a drop or pick and its rows or error).
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged FINAL)
    /// A file is dragged over the page (idle only).
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged FINAL)

    /// The loaded file's kind (ImportTypes.FileKind), or null before a file is loaded.
    Q_PROPERTY(QVariant fileKind READ fileKindValue NOTIFY fileChanged FINAL)
    /// The list name a Filmaffinity list page gave, or null.
    Q_PROPERTY(QVariant customListName READ customListNameValue NOTIFY fileChanged FINAL)
    /// The destination the importing and done texts name: the custom list's name or the kind's label.
    Q_PROPERTY(QString listName READ listName NOTIFY fileChanged FINAL)
    /// The rows of the loaded file, in file order.
    Q_PROPERTY(ImportRowsModel *rows READ rows CONSTANT FINAL)
    /// The rows under the status filter.
    Q_PROPERTY(ImportRowsFilterModel *shownRows READ shownRows CONSTANT FINAL)
    /// The review screen's status filter; a load, a cancel and the back action reset it to all rows.
    Q_PROPERTY(
        ImportTypes::StatusFilter statusFilter READ statusFilter WRITE setStatusFilter NOTIFY statusFilterChanged FINAL)
    /// Rows to match, and rows whose search has ended.
    Q_PROPERTY(int total READ total NOTIFY progressChanged FINAL)
    Q_PROPERTY(int processed READ processed NOTIFY progressChanged FINAL)
    /// Whether existing ratings or reviews are replaced; kept for the life of the page.
    Q_PROPERTY(bool overwrite READ overwrite WRITE setOverwrite NOTIFY overwriteChanged FINAL)
    /// The rows an import posts (for a reviews file only those with a long enough review).
    Q_PROPERTY(int applyCount READ applyCount NOTIFY applyChanged FINAL)
    /// Apply may be pressed: some row is applicable, none is pending and every conflict is resolved or left out.
    Q_PROPERTY(bool canApply READ canApply NOTIFY applyChanged FINAL)
    /// The error banner's message; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)
    /// The counts of the last finished import.
    Q_PROPERTY(int imported READ imported NOTIFY resultChanged FINAL)
    Q_PROPERTY(int updated READ updated NOTIFY resultChanged FINAL)
    Q_PROPERTY(int skipped READ skipped NOTIFY resultChanged FINAL)

public:
    explicit ImportDataController(QObject *parent = nullptr);

    ImportStage stage() const { return _stage; }
    QString languageCode() const { return _languageCode; }
    void setLanguageCode(const QString &code);
    QVariantList offeredSources() const;
    ImportSource source() const { return _source; }
    void setSource(ImportSource source);
    QString sourceLabel() const;
    QString instructions() const;
    QVariantList acceptedFiles() const;
    QStringList fileExtensions() const;
    bool reading() const { return _reading; }
    bool dragging() const { return _dragging; }
    std::optional<ImportFileKind> fileKind() const { return _fileKind; }
    QVariant fileKindValue() const;
    std::optional<QString> customListName() const { return _customListName; }
    QVariant customListNameValue() const;
    QString listName() const;
    ImportRowsModel *rows() { return &_rows; }
    ImportRowsFilterModel *shownRows() { return &_shownRows; }
    ImportStatusFilter statusFilter() const { return _shownRows.filter(); }
    void setStatusFilter(ImportStatusFilter filter);
    int total() const { return _total; }
    int processed() const { return _processed; }
    bool overwrite() const { return _overwrite; }
    void setOverwrite(bool overwrite);
    int applyCount() const;
    bool canApply() const;
    QString error() const { return _error; }
    int imported() const { return _imported; }
    int updated() const { return _updated; }
    int skipped() const { return _skipped; }

    /// How long a post may go unanswered (30 s); tests shorten it.
    void setPostTimeout(std::chrono::milliseconds timeout) { _postTimeout = timeout; }

    /// Reads a picked or dropped file (a local file address) and, when it gives rows, starts matching them.
    /// Only idle loads; a newer load replaces one still being read.
    Q_INVOKABLE void loadFile(const QUrl &file);
    /// The same for a local path, as the file-open dialog answers it.
    Q_INVOKABLE void loadPath(const QString &path) { loadFile(QUrl::fromLocalFile(path)); }
    /// A drag entering or leaving the page; only idle reacts.
    Q_INVOKABLE void dragEntered();
    Q_INVOKABLE void dragLeft();
    /// A drop: in idle the first file is loaded and the others ignored; elsewhere it does nothing.
    Q_INVOKABLE void drop(const QList<QUrl> &files);
    /// Stops matching and returns to idle with nothing loaded (processing only).
    Q_INVOKABLE void cancelMatching();
    /// The back action: true when the page may close (idle). Processing cancels; review and done return
    /// to idle for another file; importing waits for the post's answer.
    Q_INVOKABLE bool goBack();
    /// Posts the applicable rows (review only).
    Q_INVOKABLE void apply();
    /// The member's review actions (review only): leaving a row out, bringing it back, leaving out every
    /// conflict, and an entry picked in the manual search (a LibraryEntry) becoming the row's match.
    Q_INVOKABLE void omitRow(int row);
    Q_INVOKABLE void restoreRow(int row);
    Q_INVOKABLE void omitAllConflicts();
    Q_INVOKABLE void chooseEntry(int row, const QVariant &entry);

Q_SIGNALS:
    void stageChanged();
    void languageCodeChanged();
    void sourceChanged();
    void readingChanged();
    void draggingChanged();
    void fileChanged();
    void statusFilterChanged();
    void progressChanged();
    void overwriteChanged();
    void applyChanged();
    void errorChanged();
    void resultChanged();

private:
    QCoro::Task<> load(QString path, ImportSource source, quint64 serial);
    void beginMatching(const ImportFileLoad &load);
    void onRowMatched(int row, const QList<ImportMatch> &matches);
    void onMatchingFinished();
    QCoro::Task<> post(ApiRequest request);
    void finishImport(const ImportPostOutcome &outcome);
    /// Back to idle without a file: rows, kind, list name, error and filter cleared.
    void clearFile();
    void setStage(ImportStage stage);
    void keepSourceOffered();
    void setError(const QString &error);
    void setReading(bool reading);
    void setDragging(bool dragging);
    void setProgress(int processed, int total);
    void setResult(int imported, int updated, int skipped);

    ImportStage _stage = ImportStage::Idle;
    QString _languageCode;
    ImportSource _source = ImportSource::Letterboxd;
    bool _reading = false;
    bool _dragging = false;
    std::optional<ImportFileKind> _fileKind;
    std::optional<QString> _customListName;
    ImportRowsModel _rows;
    ImportRowsFilterModel _shownRows;
    ImportLibraryMatcher _matcher;
    int _total = 0;
    int _processed = 0;
    bool _overwrite = false;
    QString _error;
    int _imported = 0;
    int _updated = 0;
    int _skipped = 0;
    quint64 _loadSerial = 0;
    std::chrono::milliseconds _postTimeout;
};
