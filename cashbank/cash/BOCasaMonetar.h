#pragma once
// The cash desks ("Definire casa monetar"): the master-data list of _Casa,
// each desk tied to the ledger account it posts to (SymbolCont), chosen
// with the account picker.

#include <QPointer>

#include "framework/data/BONomenclator.h"

namespace pv {

class TFFAlegereCont;

class TFBOCasaMonetar : public TFBONomenclator {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBOCasaMonetar(QObject* owner = nullptr);

    // The picker over the chart of accounts, on the desk's account (with
    // `Key`, a digit typed, as the start of its symbol search; 0 for none).
    // On OK the chosen account's symbol is the desk's SymbolCont; otherwise
    // the desk keeps the account it had.
    void ChooseAccount(int Key);

private:
    QPointer<TFFAlegereCont> m_picker;
};

} // namespace pv
