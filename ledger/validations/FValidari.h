#pragma once
// "Validari" (TFFValidari): the runs of the checks on the left (the newest
// only until the user filters for "Toate validarile"), the findings of the
// current run on the right (errors light red, warnings light orange) with
// "Valideaza", and below them the documents of the current finding with
// "Reciteste documente" and their menu "Vezi document" / "Navigheaza".

#include "framework/forms/FMaster.h"

namespace pv {

class TFBOValidari;

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFValidari : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFValidari(QObject* owner = nullptr);
    TFBOValidari* Validari() const;

    wdg::DBGrid* grdVerificari = nullptr;
    wdg::DBGrid* grdDocumente = nullptr;

    void FormCreate() override;
    void ActionList1Update() override;

    // The checks' row colour: light red for an error, light orange else.
    static QColor CheckColour(int status);

private:
    wdg::DataSource* m_dsVerificari = nullptr;
    wdg::DataSource* m_dsDocumente = nullptr;
};

} // namespace pv
