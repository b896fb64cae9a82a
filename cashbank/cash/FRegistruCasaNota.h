#pragma once
// "Registru de casa": the desks with their account and the end date of
// their last cash book; below the list the end date of the new cash book
// and "Tipareste registrii de casa".

#include "framework/forms/FMaster.h"

class QDateEdit;

namespace pv {

class TFBORegistruCasaNota;

class TFFRegistruCasaNota : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFRegistruCasaNota(QObject* owner = nullptr);

    TFBORegistruCasaNota* CashBook() const;
    void btnPrintClick();
    void FormCreate() override;

    QDateEdit* edDataRegistru = nullptr;
};

} // namespace pv
