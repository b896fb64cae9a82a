#pragma once
// "Extras banca": the bank statements (list), the page of one (account,
// period, number, description, balances, "Finalizat" / "Anulat") and its
// lines, added from the notes of the period ("Adauga") and removed with
// "Sterge din extras"; "Fisier banca" reads the bank's MT940 file into the
// statement's rows and shows them ("Confirmare fisier extras"), where
// "Reimporta fisier" reads it again and "Prelucreaza" turns the ticked rows
// into documents.

#include <QDate>

#include "framework/forms/FMasterDetail.h"

class QMenu;

namespace pv {

namespace wdg {
class DBCheckBox;
}
class TFBOExtrasBancaNota;
class TFFExtrasContNote;
class TFFExtrasConfirmareFisier;
class TFFExtrasConfirmare;
class TFFPlatiTaxeSalarii;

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AddDetail() override;
    // "Adauga doc  nou": the menu of the documents made for the statement's
    // account and date (FExtrasBancaMenu.cpp).
    void ModifyDetail() override;
    // "Sterge din extras": Yes deletes the line's document and the line;
    // No keeps both.
    void DeleteDetail() override;
    QMenu* AddDocumentMenu();
    // One item of the menu: the kind's form opened on a new document with
    // the statement's account and `day`; then the notes it made join.
    void AddNewDocument(const QString& formClass, const QString& action, const QDate& day);
    // The menu's confirmations: the picker over the list the statement
    // read, modal; its "Alege (F12)" confirms the ticked entries.
    void ConfirmBankPayments();
    void ConfirmInvoiceCollections();
    void ConfirmCardCollections();
    // "Alege (F12)" closes the border picker with OK, "Inchide (esc)" with No.
    void ConfirmReceiptBorder();
    // "Plati taxe salarii".
    void CreateSalaryTaxPayments();
    TFFPlatiTaxeSalarii* SalaryTaxDialog();
    TFFExtrasConfirmare* BorderPicker();
    TFFExtrasConfirmare* CardPicker();
    TFFExtrasConfirmare* PaymentPicker();
    TFFExtrasConfirmare* InvoicePicker();
    void acVeziDocumentExecute();
    void acVeziNotaExecute();
    void ActionList1Update() override;
    void UpdateStateControls();

    // The statement form's actions.
    void acFisierBancaExecute();
    void acReimportaFisierExecute();
    void acStergeAnulatExecute();
    void acTiparireFisaExecute();
    void acRecalculeazaExecute();
    // Double click on "Sold initial": the opening balance read again from
    // the statement before, when the user says so.
    void ReadOpeningBalanceAgain();

private:
    QAction* makeAction(const QString& caption, const char* name, void (TFFExtrasBanca::*slot)());
    // Asks the file and reads it; false when no file was chosen.
    void showFileHeader();
    bool readFile(bool reimport);
    // The rows' dialog, modal; OK processes the ticked rows.
    void showFileRows();

    TFFExtrasContNote* m_picker = nullptr;
    TFFExtrasConfirmareFisier* m_fileDialog = nullptr;
    QAction* m_acFisierBanca = nullptr;
    QAction* m_acStergeAnulat = nullptr;
    QAction* m_acTiparireFisa = nullptr;
    QAction* m_acRecalculeaza = nullptr;
    QAction* m_acVeziDocument = nullptr;
    QAction* m_acVeziNota = nullptr;
    QMenu* m_addMenu = nullptr;
    TFFExtrasConfirmare* m_paymentPicker = nullptr;
    TFFExtrasConfirmare* m_invoicePicker = nullptr;
    TFFExtrasConfirmare* m_cardPicker = nullptr;
    TFFExtrasConfirmare* m_borderPicker = nullptr;
    TFFPlatiTaxeSalarii* m_salaryTaxes = nullptr;
    wdg::DataSource* m_dsBorderouri = nullptr;
    wdg::DataSource* m_dsCarduri = nullptr;
    wdg::DataSource* m_dsPlati = nullptr;
    wdg::DataSource* m_dsFacturi = nullptr;
};

} // namespace pv
