/*
 * Builds the card of a medicines list version and runs its import. The constructor makes the
 * fields, the button and the action; the button only triggers the action and copies its enabled
 * state. ActionList1Update decides that state from the business object, and acStartJobExecute asks
 * for the file, starts the import and shows the outcome.
 */
#include "masterdata/medex/FMedex.h"

#include <QAction>
#include <QFormLayout>
#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/forms/RecordPage.h"
#include "masterdata/medex/BOMedex.h"
#include "platform/widgets/FileDialogs.h"

namespace pv {

std::function<QString(QWidget*)>& TFFMedex::ChooseFile()
{
    // Static, so a chooser assigned through the returned reference stays in force for every card
    // until it is replaced again.
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return pv::wdg::openFileName(parent, QStringLiteral("Lista Medex"), QString(),
            QStringLiteral("Fisiere text (*.txt *.csv);;Toate fisierele (*)"));
    };
    return chooser;
}

TFFMedex::TFFMedex(QObject* owner) : TFFNomenclatorDetaliu(owner)
{
    QFormLayout* form = RecordForm(pnlDetaliuMaster());
    AddEdit(form, dsMaster(), "edDataImport", "DataImport", QStringLiteral("Data import"), true);
    AddDate(form, dsMaster(), "edDataValabilitate", "DataValabilitateStart", QStringLiteral("Data valabilitate inceput"));
    acStartJob = new QAction(QStringLiteral("Start job import"), this);
    acStartJob->setObjectName(QStringLiteral("acStartJob"));
    btnStartJob = new QPushButton(QStringLiteral("Start job import"), form->parentWidget());
    btnStartJob->setObjectName(QStringLiteral("btnStartJob"));
    // Its state follows the action, not the form's editability.
    btnStartJob->setProperty("tag", 1);
    form->addRow(QString(), btnStartJob);
    connect(btnStartJob, &QPushButton::clicked, acStartJob, &QAction::trigger);
    connect(acStartJob, &QAction::changed, btnStartJob, [this] { btnStartJob->setEnabled(acStartJob->isEnabled()); });
    connect(acStartJob, &QAction::triggered, this, [this] { acStartJobExecute(); });
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is unset or of another class, so callers test it before use.
TFBOMedex* TFFMedex::Medex() const { return qobject_cast<TFBOMedex*>(BO); }

void TFFMedex::ActionList1Update()
{
    TFFNomenclatorDetaliu::ActionList1Update();
    acStartJob->setEnabled(Medex() && Medex()->CanStartImport());
}

void TFFMedex::acStartJobExecute()
{
    TFBOMedex* bo = Medex();
    if (!bo || !bo->CanStartImport())
        return;
    // The version's date is checked before a file is asked for.
    bo->CheckImportable();
    // The first call only tests that a chooser is set: an empty std::function counts as no file
    // chosen instead of throwing.
    const QString file = ChooseFile() ? ChooseFile()(this) : QString();
    if (file.isEmpty())
        return;
    const TMedexImportResult result = bo->StartImport(file);
    ShowMessage(result.Message, result.Ok ? MessageKind::Information : MessageKind::Error);
    // A finished import may have saved the version, so the action's state is worked out again at
    // once.
    ActionList1Update();
}

} // namespace pv

#include "moc_FMedex.cpp"
