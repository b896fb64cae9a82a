// The declaration file operations of the D112 business object: the file for
// the PDF form, the validator's input, the validator's check run and its PDF
// run. The text comes from sv_GenereazaXML; d112/file/ writes it and runs
// the validator.
#include "d112/BOD1122501Velmora.h"

#include <QDir>
#include <QFileInfo>

#include "d112/file/D112Files.h"
#include "d112/file/D112Programs.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"

namespace pv {

namespace {

QString fileStem(const ds::DataSet& master)
{
    return d112::declarationFileStem(master.fieldByName(QStringLiteral("cif"))->value(),
                                     master.fieldByName(QStringLiteral("An"))->asInteger(),
                                     master.fieldByName(QStringLiteral("Luna"))->asInteger());
}

// The lines of the declaration for Tip, as sv_GenereazaXML returns them.
QStringList declarationRows(const TFBOD1122501Velmora& bo, const QString& Tip)
{
    auto* sp = bo.Component<db::StoredProc>(QStringLiteral("spGenereazaXML"));
    if (!sp)
        throw std::logic_error("the D112 object has no procedure spGenereazaXML");
    sp->close();
    sp->paramByName(QStringLiteral("@IdFG")).value = bo.Master()->fieldByName(QStringLiteral("IdFG"))->value();
    sp->paramByName(QStringLiteral("@IdDeclaratie")).value =
        bo.Master()->fieldByName(QStringLiteral("idDeclaratie"))->value();
    sp->paramByName(QStringLiteral("@Tip")).value = Tip;
    sp->openProc();
    QStringList rows;
    for (; !sp->eof(); sp->next())
        rows << sp->value(0).toString();
    sp->close();
    return rows;
}

// The name the user chose in the save dialog; a cancelled dialog ends the
// operation without writing anything.
QString chosenFileName(const QString& stem)
{
    const QString chosen = d112::askDeclarationFileName(stem);
    if (chosen.isEmpty())
        Abort();
    return chosen;
}

} // namespace

void TFBOD1122501Velmora::GenerateForPdf(const QString& Tip)
{
    const QString chosen = chosenFileName(fileStem(*Master()));
    if (HasChanges())
        Save();
    const QString output =
        d112::writePdfFormFiles(DataModuleProgramFolder(), chosen, Tip, declarationRows(*this, Tip));
    SayFileWritten(output, QStringLiteral("Fisierul D112 a fost scris:"));
    if (Tip == QLatin1String("PDF"))
        d112::openDeclarationFile(output);
}

void TFBOD1122501Velmora::GenerateXmlForDuk(const QString& Tip)
{
    Save();
    if (Tip != QLatin1String("DUK"))
        return;
    d112::writeValidatorInput(DataModuleProgramFolder(), fileStem(*Master()), declarationRows(*this, Tip));
    BOManager_MD_OnSyncMasterDetail();
}

void TFBOD1122501Velmora::ValidateWithDuk(const QString&)
{
    const QString programDir = DataModuleProgramFolder();
    const QString input =
        QDir(d112::declarationsFolder(programDir)).filePath(fileStem(*Master()) + QStringLiteral(".xml"));
    if (!QFileInfo::exists(input))
        RaiseError(QStringLiteral("Fisierul declaratiei nu a fost generat: ") + QDir::toNativeSeparators(input));
    const d112::CheckResult result = d112::checkWithValidator(d112::validatorSettings(programDir), input);

    // The messages are this run's: an earlier run's (the validator's or the
    // internal checks') go, also when the file is clean.
    ds::DataSet* e = Erori();
    const QVariant fg = Master()->fieldByName(QStringLiteral("IdFG"))->value();
    const QVariant decl = Master()->fieldByName(QStringLiteral("idDeclaratie"))->value();
    auto reopen = [&] {
        e->close();
        e->paramByName(QStringLiteral("IdFG")).value = fg;
        e->paramByName(QStringLiteral("IdDeclaratie")).value = decl;
        e->open();
    };
    RequireProgramConnection().execute(
        QStringLiteral("delete from sv_Verificari where IdFG = :fg and IdDeclaratie = :d"),
        db::params({{QStringLiteral("fg"), fg}, {QStringLiteral("d"), decl}}));
    reopen();
    if (result.clean) {
        ShowMessage(QStringLiteral("Fisierul a fost validat fara erori."));
        return;
    }
    for (const d112::ValidatorMessage& m : result.errors.messages) {
        e->append();
        e->fieldByName(QStringLiteral("Mesaj1"))->setValue(m.Mesaj1.left(800));
        e->fieldByName(QStringLiteral("Mesaj2"))->setValue(m.Mesaj2.isEmpty() ? QVariant() : QVariant(m.Mesaj2.left(800)));
        e->post();
    }
    if (result.errors.truncated)
        ShowMessage(QStringLiteral("Au fost incarcate primele 200 randuri din fisierul de erori."));
    SaveDataSets({e});
    reopen();
}

void TFBOD1122501Velmora::RunDukIntegrator(const QString& Mode, bool Signed, const QString& PIN,
                                           const QString& CardType)
{
    if (HasChanges())
        Save();
    const QString programDir = DataModuleProgramFolder();
    if (Mode == QLatin1String("OpenDUK")) {
        d112::openValidator(d112::validatorSettings(programDir));
        return;
    }
    if (!Mode.isEmpty())
        return;
    // A signed run without its PIN or card type is refused before anything
    // is asked or written.
    d112::validatorPdfArguments(QString(), Signed, PIN, CardType);
    const QString chosen = chosenFileName(fileStem(*Master()));
    const QString xml = chosen + QStringLiteral(".xml");
    d112::writeDeclarationLines(xml, declarationRows(*this, QStringLiteral("DUK")));
    d112::makePdfWithValidator(d112::validatorSettings(programDir), xml, Signed, PIN, CardType);
}

} // namespace pv
