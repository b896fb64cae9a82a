/*
 * Lets the user choose an account from a tree, by symbol or by name. PickAccount points the picker
 * at the caller's dataset, sets the limits, finds the current account and runs the dialog. Typing
 * in either box goes to the matching locate routine, which moves that same dataset, so the choice
 * is handed back as the dataset's current row.
 */
#include "ledger/accounts/AccountPicker.h"

#include <QLabel>
#include <QLineEdit>

#include "framework/data/FBODictionary.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAlegereCont::TFFAlegereCont(QObject* owner) : TFFTreePicker(owner)
{
    setObjectName(QStringLiteral("FFAlegereCont"));
    setWindowTitle(QStringLiteral("Alegere cont"));
    Label1->setText(QStringLiteral("Cont"));
    Label2->setText(QStringLiteral("Denumire cont"));
    DTClientTree1->setKeyFieldName(QStringLiteral("IdAccount"));
    DTClientTree1->setParentFieldName(QStringLiteral("IdP"));
    DTClientTree1->setListFieldName(QStringLiteral("ContTitlu"));
    // Accounts whose IdP is 0 are the roots of the tree.
    DTClientTree1->setParentOfRootValue(QStringLiteral("0"));
    DTClientTree1->setUseFilter(true);
}

bool TFFAlegereCont::CanChoose() const
{
    if (!TFFTreePicker::CanChoose())
        return false;
    ds::Field* f = DataSet()->findField(QStringLiteral("HasAnalitics"));
    // A dataset without the column sets no limit. With MaxAnalytics 0 an account whose
    // HasAnalitics is 3 is refused; with 3 it is accepted.
    return !f || f->asInteger() <= MaxAnalytics;
}

void TFFAlegereCont::FormShow()
{
    TFFTreePicker::FormShow();
    // Runs after PickAccount has filled the box, so the typed digit replaces the current symbol.
    // Key 103 gives 103 % 48 = 7.
    if (InitialKey != 0) {
        // A digit key (48-57) or a keypad digit (96-105) gives that digit.
        Edit1->setText(QString::number(InitialKey % 48));
        // The caret goes after the digit so that further typing continues the symbol.
        Edit1->setCursorPosition(1);
    }
    UpdateAddEnabled();
}

void TFFAlegereCont::Edit1Changed(const QString& Text)
{
    // With no routine or no dataset, typing moves nothing.
    if (OnLocateSymbol && DataSet())
        OnLocateSymbol(Text, DataSet());
}

void TFFAlegereCont::Edit2Changed(const QString& Text)
{
    if (OnLocateName && DataSet())
        OnLocateName(Text, DataSet());
}

bool PickAccount(TFFAlegereCont& Picker, ds::DataSet& Accounts, const QString& CurrentSymbol, int InitialKey,
                 int MaxAnalytics)
{
    Picker.DataSource1->setDataSet(&Accounts);
    Picker.InitialKey = InitialKey;
    Picker.MaxAnalytics = MaxAnalytics;
    {
        // The search box shows the current account without searching again.
        const QSignalBlocker quiet(Picker.Edit1);
        Picker.Edit1->clear();
        // A partial match is enough: "40" may stop on 401, and the box then shows the full 401.
        // When nothing matches, or the dataset is closed, the box stays empty.
        if (!CurrentSymbol.isEmpty() && Accounts.isActive()
            && Accounts.locate(QStringLiteral("Symbol"), CurrentSymbol,
                               ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey))
            Picker.Edit1->setText(Accounts.fieldByName(QStringLiteral("Symbol"))->asString());
    }
    // The row and the limit may both have changed, so the button's state is worked out again
    // before the dialog shows.
    Picker.UpdateAddEnabled();
    return RunModal(Picker) == QDialog::Accepted;
}

TFFAlegereCont* MakeDictionaryAccountPicker(QObject* Owner)
{
    auto* picker = new TFFAlegereCont(Owner);
    // The dictionary is looked up at each search rather than captured, so the picker holds no
    // pointer to it and a search without one does nothing.
    picker->OnLocateSymbol = [](const QString& t, ds::DataSet* ds) {
        if (TFBODictionary* dict = FBODictionary())
            dict->LocateBySymbol(t, ds);
    };
    picker->OnLocateName = [](const QString& t, ds::DataSet* ds) {
        if (TFBODictionary* dict = FBODictionary())
            dict->LocateByName(t, ds);
    };
    return picker;
}

} // namespace pv

#include "moc_AccountPicker.cpp"
