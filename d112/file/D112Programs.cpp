/*
 * Runs the Java validator on declaration files and judges its answer, and puts the save dialog and
 * the file opener behind replaceable functions. Settings are read from the user's configuration
 * with defaults filled in, and the check, PDF and window runs all go through runValidator, which
 * returns the exit code and output for its caller to weigh. A check is judged by the error file
 * first and the exit code second; the other two runs by the exit code alone. The replacement
 * functions are held in two static objects shared by the whole process, and an empty one means the
 * real dialog or opener is used.
 */
#include "d112/file/D112Programs.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include "framework/data/QivError.h"
#include "platform/widgets/FileDialogs.h"

namespace pv::d112 {

namespace {

const QString kJavaKey = QStringLiteral("D112/JavaProgram");
const QString kJarKey = QStringLiteral("D112/ValidatorJar");

// The settings of this computer (on Linux ~/.config/Porvento/Porvento.conf),
// whatever organization the running program names.
QSettings computerSettings()
{
    // A QSettings cannot be copied: the object is built directly in the caller's variable, so this
    // has to stay a return of an unnamed object.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Porvento"),
                     QStringLiteral("Porvento"));
}

// The static is created at the first call and handed out by reference, so askDeclarationFileName
// and the setter work on the same object.
DeclarationSaveQuestion& saveQuestion()
{
    static DeclarationSaveQuestion question;
    return question;
}

DeclarationOpener& opener()
{
    static DeclarationOpener o;
    return o;
}

QString maskSecret(QString text, const QString& secret)
{
    // Replacing an empty text would insert the asterisks between all characters of the output.
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("****"));
    return text;
}

// Shows the output as it stands, so it must be given an outcome from runValidator, where a secret
// is already masked.
[[noreturn]] void raiseValidatorFailure(const ProgramOutcome& outcome)
{
    QString text = QStringLiteral("Validatorul DUKIntegrator s-a terminat cu eroare (cod %1).")
                       .arg(outcome.ExitCode);
    const QString output = outcome.Output.trimmed();
    if (!output.isEmpty())
        text += QLatin1Char('\n') + output;
    throw EQivException(text);
}

} // namespace

ValidatorSettings validatorSettings(const QString& programDir)
{
    const QSettings settings = computerSettings();
    ValidatorSettings s;
    // A missing or blank setting falls back to the default, so saving an empty field through
    // saveValidatorSettings brings the default back at the next read.
    s.javaProgram = settings.value(kJavaKey).toString().trimmed();
    if (s.javaProgram.isEmpty())
        s.javaProgram = QStringLiteral("java");
    s.jarPath = settings.value(kJarKey).toString().trimmed();
    if (s.jarPath.isEmpty())
        s.jarPath = QDir(validatorFolder(programDir)).filePath(QStringLiteral("DUKIntegrator.jar"));
    return s;
}

void saveValidatorSettings(const ValidatorSettings& s)
{
    QSettings settings = computerSettings();
    settings.setValue(kJavaKey, s.javaProgram);
    settings.setValue(kJarKey, s.jarPath);
}

QStringList validatorCheckArguments(const QString& inputFile)
{
    return {QStringLiteral("-v"), QStringLiteral("D112"), QDir::toNativeSeparators(inputFile)};
}

QStringList validatorPdfArguments(const QString& xmlFile, bool Signed, const QString& PIN,
                                  const QString& CardType)
{
    QStringList args{QStringLiteral("-p"), QStringLiteral("D112"), QDir::toNativeSeparators(xmlFile)};
    if (Signed) {
        // An empty PIN would shift the card type into its place.
        if (PIN.isEmpty())
            RaiseError(QStringLiteral("Introduceti PIN-ul cardului pentru semnarea declaratiei."));
        if (CardType.trimmed().isEmpty())
            RaiseError(QStringLiteral("Alegeti tipul cardului pentru semnarea declaratiei."));
        args << PIN << CardType.trimmed();
    }
    return args;
}

ProgramOutcome runValidator(const ValidatorSettings& settings, const QStringList& arguments,
                            const QString& secret)
{
    // Checked here so that a missing jar is reported by its path, not as a failure of Java.
    if (!QFileInfo(settings.jarPath).isFile())
        RaiseError(QStringLiteral("Validatorul DUKIntegrator nu a fost gasit: %1")
                       .arg(QDir::toNativeSeparators(settings.jarPath)));
    const QStringList all = QStringList{QStringLiteral("-jar"), settings.jarPath} + arguments;
    if (secret.isEmpty())
        return RunAndWaitForOutput(settings.javaProgram, all);
    // A command line is anybody's to read (ps, /proc/<pid>/cmdline): the
    // PIN goes in an argument file of the Java launcher ("java @file", Java
    // 9 and later), which it reads as if the arguments were typed, private
    // to this user (0600) and removed once the run ends.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/pv-validator-XXXXXX.args"));
    if (!file.open())
        RaiseError(QStringLiteral("Fisierul de argumente al validatorului nu poate fi scris: %1").arg(file.errorString()));
    // Set before anything is written, so the PIN is never in the file under wider permissions.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray text;
    // One quoted argument a line, so blanks in a path do not split it. Backslashes are doubled
    // before quotes are escaped; the other way round, the backslashes added for the quotes would
    // be doubled too. C:\a b becomes "C:\\a b". The loop takes copies because replace changes the
    // text in place.
    for (QString a : all)
        text += '"' + a.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")).toUtf8()
                + "\"\n";
    // Without the flush, buffered text could be missing when Java opens the file, and a full disk
    // would go unnoticed.
    if (file.write(text) != text.size() || !file.flush())
        RaiseError(QStringLiteral("Fisierul de argumente al validatorului nu poate fi scris: %1").arg(file.errorString()));
    // Closing does not delete a QTemporaryFile; its destructor does. The object must therefore
    // live until the run below has returned, and the file also goes when that run throws.
    file.close();
    ProgramOutcome outcome = RunAndWaitForOutput(settings.javaProgram, {QLatin1Char('@') + file.fileName()});
    outcome.Output = maskSecret(outcome.Output, secret);
    return outcome;
}

CheckResult checkWithValidator(const ValidatorSettings& settings, const QString& inputFile, int maxRows)
{
    // An answer left by an earlier run must never pass for this run's.
    const QString errorFile = validatorErrorFile(inputFile);
    // Must come before the run: the existence of this file afterwards is what tells an answer from
    // no answer.
    if (QFileInfo::exists(errorFile) && !QFile::remove(errorFile))
        RaiseError(QStringLiteral("Fisierul de erori al validarii anterioare nu poate fi sters: %1")
                       .arg(QDir::toNativeSeparators(errorFile)));

    const ProgramOutcome outcome = runValidator(settings, validatorCheckArguments(inputFile));
    CheckResult result;
    if (QFileInfo::exists(errorFile)) {
        result.errors = readValidatorErrorFile(errorFile, maxRows);
        // The validator answers a clean file with the one line "ok".
        if (result.errors.messages.size() == 1 && result.errors.messages[0].Mesaj2.isEmpty() &&
            result.errors.messages[0].Mesaj1.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
            result.errors.messages.clear();
        // Clean means no message is left: an empty file, or the single "ok" just removed. When
        // messages remain, a failure code is not raised, because the messages are the answer the
        // caller needs.
        result.clean = result.errors.messages.isEmpty();
        // An empty error file with a failure code says nothing about the file.
        if (result.clean && outcome.ExitCode != 0)
            raiseValidatorFailure(outcome);
        return result;
    }
    // With no error file the exit code is the only evidence: 0 is a clean declaration, anything
    // else an error.
    if (outcome.ExitCode != 0)
        raiseValidatorFailure(outcome);
    result.clean = true;
    return result;
}

void makePdfWithValidator(const ValidatorSettings& settings, const QString& xmlFile, bool Signed,
                          const QString& PIN, const QString& CardType)
{
    // Built first, so a signed run lacking its PIN or card type is refused before the validator
    // starts. The PIN is then also passed as the secret, which keeps it off the command line and
    // out of the error text; an unsigned run has none.
    const QStringList args = validatorPdfArguments(xmlFile, Signed, PIN, CardType);
    const ProgramOutcome outcome = runValidator(settings, args, Signed ? PIN : QString());
    if (outcome.ExitCode != 0)
        raiseValidatorFailure(outcome);
}

void openValidator(const ValidatorSettings& settings)
{
    const ProgramOutcome outcome = runValidator(settings, QStringList{});
    if (outcome.ExitCode != 0)
        raiseValidatorFailure(outcome);
}

QString askDeclarationFileName(const QString& stem)
{
    // A replacement answers in place of the dialog and, like it, returns an empty name for a
    // cancelled question.
    if (saveQuestion())
        return saveQuestion()(stem);
    // The dialog asks before overwriting and adds no extension by itself.
    return pv::wdg::saveFileName(
        nullptr, QStringLiteral("Salveaza declaratie"), stem, QStringLiteral("Fisier XML (*.xml)"));
}

// Returns the function that was set before, so a caller can put it back later; passing an empty
// one restores the dialog.
DeclarationSaveQuestion setDeclarationSaveQuestion(DeclarationSaveQuestion question)
{
    DeclarationSaveQuestion previous = std::move(saveQuestion());
    saveQuestion() = std::move(question);
    return previous;
}

void openDeclarationFile(const QString& fileName)
{
    if (opener()) {
        opener()(fileName);
        return;
    }
    // Made absolute first, because a relative name would not give a complete file URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

DeclarationOpener setDeclarationOpener(DeclarationOpener o)
{
    DeclarationOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

} // namespace pv::d112
