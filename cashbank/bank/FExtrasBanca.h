#pragma once
// "Extras banca": the bank statements (list), the page of one (account,
// period, number, description, balances, "Finalizat" / "Anulat") and its
// lines, added from the notes of the period ("Adauga") and removed with
// "Sterge din extras"; "Fisier banca" reads the bank's MT940 file into the
// statement's rows and shows them ("Confirmare fisier extras"), where
// "Reimporta fisier" reads it again and "Prelucreaza" turns the ticked rows
// into documents.

#include "framework/forms/FMasterDetail.h"

namespace pv {

namespace wdg {
class DBCheckBox;
}
class TFBOExtrasBancaNota;
class TFFExtrasContNote;
class TFFExtrasConfirmareFisier;

class TFFExtrasBanca : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFExtrasBanca(QObject* owner = nullptr);

    TFBOExtrasBancaNota* Statement() const;
    TFFExtrasContNote* NotePicker();
    TFFExtrasConfirmareFisier* FileDialog();

    wdg::DataSource* dsDocAsociat = nullptr;
    wdg::DataSource* dsFisierBanca = nullptr;
    wdg::DBCheckBox* chkFinalizat = nullptr;
    wdg::DBCheckBox* chkAnulat = nullptr;

    void FormCreate() override;
    void HeadBuilt() override;
    void AddDetail() override;
    void ActionList1Update() override;
    void UpdateStateControls();

    // The statement form's actions.
    void acFisierBancaExecute();
    void acReimportaFisierExecute();
    void acStergeAnulatExecute();
    void acTiparireFisaExecute();
    void acRecalculeazaExecute();

private:
    QAction* makeAction(const QString& caption, const char* name, void (TFFExtrasBanca::*slot)());
    // Asks the file and reads it; false when no file was chosen.
    bool readFile(bool reimport);
    // The rows' dialog, modal; OK processes the ticked rows.
    void showFileRows();

    TFFExtrasContNote* m_picker = nullptr;
    TFFExtrasConfirmareFisier* m_fileDialog = nullptr;
    QAction* m_acFisierBanca = nullptr;
    QAction* m_acStergeAnulat = nullptr;
    QAction* m_acTiparireFisa = nullptr;
    QAction* m_acRecalculeaza = nullptr;
};

} // namespace pv
