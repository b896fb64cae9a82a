#pragma once
// "Tip plata angajat": the payment types of the employee payments (the
// dictionary "TipOperatieSalIesire"), each with the ledger account its
// payments post to in "Cont". The "Cont" column opens the account picker:
// activated (the ellipsis) with no key, or by a digit typed in it, which
// starts the picker's symbol search; what is chosen becomes the row's code.

#include "framework/forms/FMaster.h"

namespace pv {

class TFFAlegereCont;

class TFFTipPlataSalariat : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFTipPlataSalariat(QObject* owner = nullptr);

    // The list, then the dictionaries read once more (as "Reciteste dic").
    void FormCreate() override;
    // The inherited re-read, then the chart of accounts at today's date, so
    // that an account opened since shows in the picker.
    void acRecDicExecute() override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;

    // The picker over the chart, standing on the row's account; `Key` is the
    // digit typed (0: the ellipsis). On OK the row is put into edit with
    // the chosen account's symbol as its code.
    void PickTypeAccount(int Key);

private:
    TFFAlegereCont* m_picker = nullptr;
};

} // namespace pv
