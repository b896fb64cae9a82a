#pragma once
// The partner card's dialogs: work points (a list and the detail of one,
// with its sales agents, delivery routes and attribute values), supplier
// terms, client terms with their history, and bank accounts with the
// ledger accounts of their cards. The card makes each once, on first use,
// and keeps it; closing a dialog posts its pending edit and hides it.

#include "framework/forms/FBaseForm.h"
#include "framework/forms/FEditElement.h"

class QPushButton;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFBOPartener;

// A dialog over datasets of the partner object: "Inchide" closes, closing
// posts the pending edits of the datasets it shows (a refused post keeps it
// open).
class TFFPartenerDialog : public TFFBaseForm {
    Q_OBJECT

public:
    TFFPartenerDialog(TFBOPartener* Partner, QObject* owner);
    TFBOPartener* Partner() const { return m_partner; }
    QPushButton* btnInchide() const { return m_close; }
    bool FormCloseQuery() override;
    void FormClose(TCloseAction& Action) override;

protected:
    wdg::DataSource* source(ds::DataSet* DataSet);
    wdg::DBGrid* grid(QWidget* parent, const char* name, wdg::DataSource* Source);
    QWidget* buttonRow(); // the bottom row, "Inchide" at its right
    TFBOPartener* m_partner;
    QList<wdg::DataSource*> m_sources;
    QPushButton* m_close = nullptr;
    QWidget* m_buttons = nullptr;
};

// "Informatii furnizor".
class TFFPartenerFurnizor : public TFFPartenerDialog {
    Q_OBJECT
public:
    TFFPartenerFurnizor(TFBOPartener* Partner, QObject* owner);
    QPushButton* btnMacheta() const { return m_template; }

private:
    QPushButton* m_template = nullptr;
};

// "Informatii client".
class TFFPartenerClient : public TFFPartenerDialog {
    Q_OBJECT
public:
    TFFPartenerClient(TFBOPartener* Partner, QObject* owner);
    wdg::DBGrid* grdIstoric() const { return m_history; }

private:
    wdg::DBGrid* m_history = nullptr;
};

// "Conturi banci": the accounts and, below, the card mappings of the
// current account. A digit typed in the mappings opens the account picker
// with it.
class TFFPartenerContBanca : public TFFPartenerDialog {
    Q_OBJECT
public:
    TFFPartenerContBanca(TFBOPartener* Partner, QObject* owner);
    wdg::DBGrid* grdConturi() const { return m_accounts; }
    wdg::DBGrid* grdCard() const { return m_cards; }
    QPushButton* btnSterge() const { return m_delete; }
    QPushButton* btnAdauga() const { return m_add; }
    // "Adauga", "Sterge" and the editing follow the card's rights.
    void SetDialogEditable(bool Editable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    wdg::DBGrid* m_accounts = nullptr;
    wdg::DBGrid* m_cards = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_add = nullptr;
};

// "Punct lucru": one work point with its agents, routes and attributes.
// "Abort" (shown for a new work point) deletes it.
class TFFPartenerPunctLucruDetaliu : public TFFPartenerDialog {
    Q_OBJECT
public:
    TFFPartenerPunctLucruDetaliu(TFBOPartener* Partner, QObject* owner);
    QPushButton* btnAbort() const { return m_abort; }
    wdg::DBGrid* grdAtribute() const { return m_attributes; }
    // The "..." of the attribute grid (dates open the calendar here).
    void ChooseAttributeValue();

private:
    QPushButton* m_abort = nullptr;
    wdg::DBGrid* m_attributes = nullptr;
};

// "Puncte de lucru": the partner's work points; "Detaliu" (or a double
// click) and "Adauga" open the detail. No delete.
class TFFPartenerPunctLucru : public TFFEditElement {
    Q_OBJECT
public:
    TFFPartenerPunctLucru(TFBOPartener* Partner, QObject* owner);
    QPushButton* btnDetaliu() const { return m_detail; }
    TFFPartenerPunctLucruDetaliu* Detail();
    void ShowDetail(bool IsNew);
    void FormCreate() override;

private:
    TFBOPartener* m_partner;
    QPushButton* m_detail = nullptr;
    TFFPartenerPunctLucruDetaliu* m_detailForm = nullptr;
};

} // namespace pv
