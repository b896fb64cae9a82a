#pragma once
// The programs the declaration hands its files to: the tax authority's
// validator (a Java program the user installs, started as
// `java -jar <jar> <arguments>` with an argument list, never through a
// shell), the program that shows the filled PDF form, and the save dialog
// that names the file. The dialog and the opener can be replaced (tests
// answer them without a window).

#include <QString>
#include <QStringList>
#include <functional>

#include "d112/file/D112Files.h"
#include "framework/data/UtilSystem.h"

namespace pv::d112 {

// Where the validator is. Both are settings of this computer (QSettings of
// "Porvento", on Linux ~/.config/Porvento/Porvento.conf, group "D112"):
// "JavaProgram" (default "java", found on the PATH) and
// "ValidatorJar" (default DUK/DUK/DUKIntegrator.jar under the program
// folder).
struct ValidatorSettings {
    QString javaProgram;
    QString jarPath;
};
ValidatorSettings validatorSettings(const QString& programDir);
void saveValidatorSettings(const ValidatorSettings& settings);

// The validator's command lines (what follows "-jar <jar>").
QStringList validatorCheckArguments(const QString& inputFile);
// Signed: the PIN and the card type follow the file; both are required.
QStringList validatorPdfArguments(const QString& xmlFile, bool Signed, const QString& PIN,
                                  const QString& CardType);

// Runs the validator with the arguments and waits for it. A jar that is not
// there, a Java program that cannot be started, or one that crashes raises
// EQivException; a failure exit code is the caller's to judge. With a
// `secret` (the smart card's PIN) among the arguments, the command line
// holds none of them: "-jar <jar> <arguments>" go in a private argument
// file of the Java launcher, started as "java @<file>". Every occurrence of
// the secret in the validator's output is masked before anything is
// returned.
ProgramOutcome runValidator(const ValidatorSettings& settings, const QStringList& arguments,
                            const QString& secret = QString());

// The check run of an input file: the error file a previous run left is
// deleted first (one that cannot be deleted is an error), then the
// validator runs in check mode. Its error file, when it writes one, is its
// answer; with no error file a failure exit code is an error that shows the
// validator's output, and only exit code 0 is a clean declaration.
struct CheckResult {
    bool clean = false;
    ValidatorErrors errors;
};
CheckResult checkWithValidator(const ValidatorSettings& settings, const QString& inputFile,
                               int maxRows = 200);

// The PDF run (signed or not); a failure exit code is an error with the
// validator's output, the PIN masked in it.
void makePdfWithValidator(const ValidatorSettings& settings, const QString& xmlFile, bool Signed,
                          const QString& PIN, const QString& CardType);

// The validator's own window; the program waits until it is closed.
void openValidator(const ValidatorSettings& settings);

// The save dialog of a declaration file ("Salveaza declaratie", files
// "*.xml", asking before overwriting), preset to the stem. The name the
// user chose as typed (no extension added); empty when cancelled.
using DeclarationSaveQuestion = std::function<QString(const QString& stem)>;
QString askDeclarationFileName(const QString& stem);
DeclarationSaveQuestion setDeclarationSaveQuestion(DeclarationSaveQuestion question);

// Shows a written file with the program associated with its kind.
using DeclarationOpener = std::function<void(const QString& fileName)>;
void openDeclarationFile(const QString& fileName);
DeclarationOpener setDeclarationOpener(DeclarationOpener opener);

} // namespace pv::d112
