#pragma once
// The account picker: a modal dialog that shows a chart of accounts as a
// tree and lets the user choose one account. It owns no data: the caller
// points DataSource1 at its own account dataset (columns IdAccount, IdP,
// ContTitlu, HasAnalitics, Symbol, Name: the dictionary's Cont and ContIFRS
// have them) and gives it two locate routines.
//
//   TFFAlegereCont* picker = ...;          // created once, kept by the caller
//   picker->DataSource1->setDataSet(accounts);
//   picker->OnLocateSymbol = [dict](const QString& t, ds::DataSet* d) { dict->LocateBySymbol(t, d); };
//   picker->OnLocateName = [dict](const QString& t, ds::DataSet* d) { dict->LocateByName(t, d); };
//   if (PickAccount(*picker, *accounts, currentSymbol, key, 0)) {
//       // accounts stands on the chosen account
//   }
//
// "Adauga" is enabled exactly when the current account's HasAnalitics is not
// greater than MaxAnalytics (0: only accounts without analytic accounts).
// A key code in InitialKey (a digit 48-57 or a keypad digit 96-105) starts
// the symbol search with that digit.

#include <QString>

#include "ledger/accounts/TreePicker.h"

namespace pv {

class TFFAlegereCont : public TFFTreePicker {
    Q_OBJECT
public:
    explicit TFFAlegereCont(QObject* owner = nullptr);

    // Edit1 is "Cont" (symbol search), Edit2 "Denumire cont" (name search).
    TLocateEvent OnLocateSymbol;
    TLocateEvent OnLocateName;
    // The key code that opened the picker (0: a button or an ellipsis); it
    // stays set for later shows until the caller changes it.
    int InitialKey = 0;
    // The largest HasAnalitics of an account that may be chosen.
    int MaxAnalytics = 0;

    // The current account's HasAnalitics is not greater than MaxAnalytics.
    bool CanChoose() const override;
    void FormShow() override;

protected:
    void Edit1Changed(const QString& Text) override;
    void Edit2Changed(const QString& Text) override;
};

// Runs the picker over `Accounts` (its DataSource1 is pointed at them): starts
// on the first account whose symbol begins with `CurrentSymbol` (case
// ignored; an empty text moves nothing) with that account's symbol in
// "Cont", sets InitialKey and MaxAnalytics, and shows it modally. True when
// the user chose an account: `Accounts` stands on it. After a cancel the
// dataset may have moved: the caller copies nothing.
bool PickAccount(TFFAlegereCont& Picker, ds::DataSet& Accounts, const QString& CurrentSymbol, int InitialKey,
                 int MaxAnalytics);

// A new picker owned by `Owner` whose symbol and name boxes search through
// the dictionary's LocateBySymbol and LocateByName.
TFFAlegereCont* MakeDictionaryAccountPicker(QObject* Owner);

} // namespace pv
