/*
 * Adds two import buttons to the incoming transfer note screen, one for a note to take over and
 * one for an XML file. The constructor makes the actions and connects them to the business object,
 * FormCreate places them on the toolbar, and ActionList1Update keeps them enabled only while
 * CanImport agrees.
 */
#include "purchasing/receipts/FAvizIntrare.h"

#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "purchasing/receipts/BOAvizIntrare.h"

namespace pv {

TFFAvizIntrare::TFFAvizIntrare(QObject* owner) : TFFDocIn(owner)
{
    setObjectName(QStringLiteral("FFAvizIntrare"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acImportAviz = makeAction(list, QStringLiteral("acimportAviz"), QStringLiteral("Import aviz"));
    m_acImportFisier = makeAction(list, QStringLiteral("acImportFisier"), QStringLiteral("Import aviz din fisier"));
    // A refused import (a note taken meanwhile, a malformed file) is said on
    // the screen, not let out of the button.
    connect(m_acImportAviz, &QAction::triggered, this, [this] {
        // Qt does not support exceptions leaving a slot, so each handler catches everything itself
        // and passes it to the form host.
        try {
            if (auto* bo = qobject_cast<TFBOAvizIntrare*>(BO))
                bo->ImportTransferNote();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    connect(m_acImportFisier, &QAction::triggered, this, [this] {
        try {
            auto* bo = qobject_cast<TFBOAvizIntrare*>(BO);
            if (!bo)
                return;
            const QString file = AskOpenFileName(QString(), QStringLiteral("XML (*.xml)"));
            // An empty name means that the file dialog was cancelled, and nothing is imported.
            if (!file.isEmpty())
                bo->ImportTransferNoteFile(file);
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFAvizIntrare::FormCreate()
{
    // The inherited step goes first, so the imports land behind the buttons it puts on the
    // toolbar.
    TFFDocIn::FormCreate();
    // The two imports are the note's only way to lines: buttons of their own.
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acImportAviz);
    ToolBar3()->addAction(m_acImportFisier);
}

void TFFAvizIntrare::ActionList1Update()
{
    TFFDocIn::ActionList1Update();
    auto* bo = qobject_cast<TFBOAvizIntrare*>(BO);
    // Without a business object of the expected class both imports are disabled.
    const bool can = bo && bo->CanImport();
    m_acImportAviz->setEnabled(can);
    m_acImportFisier->setEnabled(can);
}

} // namespace pv

#include "moc_FAvizIntrare.cpp"
