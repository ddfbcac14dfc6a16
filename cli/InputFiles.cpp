/*
 * Turns the command line's inputs into a list of presentation paths. An input that is not a folder
 * is kept as given. A folder is walked by AcceptedFilesInTree, and only files whose extension is
 * in presentationExtensions are kept. The walk's errors reach the user through an ErrorReporter
 * over StandardErrorDialogs, which prints message-box text to standard error instead of showing
 * it.
 */
#include "InputFiles.h"

#include "filelist/AddFolder.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "services/ErrorReport.h"

namespace cli {

namespace {

// What the folder walk shows in a message box goes to standard error as one line: the
// description, without the report's location and support lines.
class StandardErrorDialogs : public Dialogs {
public:
    explicit StandardErrorDialogs(QTextStream& errors) : errors_(errors) {}

    Answer messageBox(const QString& text, const QString&, Buttons, Icon) override {
        // Only the text before the first '\r' is kept, with runs of whitespace collapsed to single
        // spaces.
        const QString description = text.section(QLatin1Char('\r'), 0, 0).simplified();
        errors_ << QStringLiteral("slidelifter-cli: %1\n").arg(description);
        errors_.flush();
        // Every message box counts as confirmed; the other dialogs answer with empty values.
        return Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    OpenFileResult openFiles(const QString&, const QStringList&) override { return {}; }
    QString pickFolder(QWidget*, const QString&, const QString&) override { return {}; }

private:
    QTextStream& errors_;
};

bool hasPresentationExtension(const QString& name) {
    // The extension is compared in lower case, so "deck.PPTX" matches, and a name with no dot
    // never does.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && presentationExtensions().contains(name.mid(dot + 1).toLower());
}

QStringList presentationsInTree(const QString& folder, FileSystem& fileSystem,
                                QTextStream& errors) {
    StandardErrorDialogs dialogs(errors);
    ErrorReporter reporter(dialogs);
    QStringList found;
    for (const QString& path : AcceptedFilesInTree(fileSystem, reporter, folder))
        if (hasPresentationExtension(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)))
            found.append(path);
    return found;
}

} // namespace

const QStringList& presentationExtensions() {
    static const QStringList extensions{QStringLiteral("ppt"),  QStringLiteral("pps"),
                                        QStringLiteral("pot"),  QStringLiteral("pptx"),
                                        QStringLiteral("pptm"), QStringLiteral("ppsx"),
                                        QStringLiteral("potx")};
    return extensions;
}

QStringList presentationsOf(const QStringList& inputs, FileSystem& fileSystem,
                            QTextStream& errors) {
    QStringList presentations;
    for (const QString& input : inputs) {
        // A non-folder input is kept whatever its extension, and whether or not it exists.
        if (!IsFolder(fileSystem, input)) {
            presentations.append(input);
            continue;
        }
        const QStringList found = presentationsInTree(input, fileSystem, errors);
        // A folder with no presentations is reported but does not stop the inputs after it.
        if (found.isEmpty()) {
            errors << QStringLiteral("slidelifter-cli: %1: no presentation found\n").arg(input);
            errors.flush();
        }
        presentations += found;
    }
    return presentations;
}

} // namespace cli
