#pragma once
// "Tipuri documente custom" (TFFTipDocumentCustom): the types, and for the
// one open its name, its versions ("Adauga versiune", "Duplica versiune",
// the posting procedure picked from the database's list) and the fields of
// the current version row in the lines grid.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOTipDocumentCustom;

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFTipDocumentCustom : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFTipDocumentCustom(QObject* owner = nullptr);
    TFBOTipDocumentCustom* Tip() const;

    wdg::DBGrid* grdVersiuni = nullptr;

    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void FormCreate() override;
    void ActionList1Update() override;

private:
    QAction* m_acStergeTip = nullptr;
    wdg::DataSource* m_dsVersiuni = nullptr;
};

} // namespace pv
