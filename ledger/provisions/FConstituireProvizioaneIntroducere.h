#pragma once
// The invoice picker of the provision documents ("Facturi"): the candidate
// invoices above, the document's lines below, the boxes of the day
// threshold, the number search, the allocated value and the deductible
// percentage, and the commands that add one, all or one with a value.

#include <QDialog>

#include "platform/db/Money.h"

class QLineEdit;
class QPushButton;

namespace pv {

class TFBOConstituireProvizioane;

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFConstituireProvizioaneIntroducere : public QDialog {
    Q_OBJECT

public:
    explicit TFFConstituireProvizioaneIntroducere(TFBOConstituireProvizioane* bo);

    QLineEdit* edFiltruZile = nullptr;
    QLineEdit* edCautareNumar = nullptr;
    QLineEdit* edValoareAlocata = nullptr;
    QLineEdit* edProcent = nullptr;
    wdg::DBGrid* grdFacturi = nullptr;
    wdg::DBGrid* grdLinii = nullptr;

    // The percentage typed (a decimal number; 0 when the box holds none).
    Money Percent() const;

    void Filtreaza();
    void Filtru();
    void AdaugaFactura();
    void AdaugaToate();
    void AdaugaValFactura();
    void VeziDetaliu();
    void Sterge();
    void Cauta(const QString& text);

private:
    QPushButton* button(const QString& caption, const char* name, void (TFFConstituireProvizioaneIntroducere::*run)());
    void clearBoxes();
    TFBOConstituireProvizioane* m_bo;
    wdg::DataSource* m_dsFacturi = nullptr;
    wdg::DataSource* m_dsLinii = nullptr;
};

} // namespace pv
