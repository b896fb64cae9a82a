#pragma once
// "Constituire provizioane clienti" (TFFConstituireProvizioane): the list
// of provision documents and the document page with its invoice lines and
// the sums per client; "Adauga facturi " opens the invoice picker,
// "Sterge factura" removes the current line, "Deconfirmare" unconfirms a
// confirmed document (its posting goes) and "Stergere" deletes one.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOConstituireProvizioane;

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFConstituireProvizioane : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFConstituireProvizioane(QObject* owner = nullptr);
    TFBOConstituireProvizioane* Provizioane() const;

    wdg::DBGrid* grdSumar = nullptr;

    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void FormCreate() override;
    void ActionList1Update() override;

private:
    wdg::DataSource* m_dsSumar = nullptr;
};

} // namespace pv
