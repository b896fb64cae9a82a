#pragma once
// The explanations of the other financial documents: the elements of the
// dictionary "ExplicatieDocFin", each with the account symbol it is posted
// to (Cod), chosen with the account picker.

#include <QPointer>

#include "framework/data/BONomenclator.h"

namespace pv {

class TFFAlegereCont;

class TFBOExplicatieAlteFin : public TFBONomenclatorElem {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBOExplicatieAlteFin(QObject* owner = nullptr);

    // The picker over the chart of accounts, on the row's account (and
    // with `Key`, a digit typed, in its symbol search; 0 for none). On OK
    // the chosen account's symbol is the row's Cod; otherwise the row keeps
    // the account it had.
    void ChooseAccount(int Key);

private:
    QPointer<TFFAlegereCont> m_picker;
};

} // namespace pv
