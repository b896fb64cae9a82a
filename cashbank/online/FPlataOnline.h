#pragma once
// "Plata online": the batches (list) and one batch with its payments.
// "Adauga" picks payments of the account ("Adaugare documente "), "Adauga
// plata noua" makes one in online payment mode, "Doc" opens a line's
// payment, "Export plata online" writes the bank's file.

#include <QDialog>
#include <functional>

#include "framework/forms/FMasterDetail.h"

class QMenu;

namespace pv {

namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg
class TFBOPlataOnline;

// The payments of the account that stand in no batch: "Adauga documente"
// adds the selected rows (the dialog stays), "Adauga tot" adds all and
// closes, "Inchide".
class TFFPlataOnlineAddDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFFPlataOnlineAddDoc(QWidget* parent = nullptr);
    void Bind(wdg::DataSource* candidates);
    wdg::DBGrid* Grid() const { return m_grid; }

    std::function<void()> OnAddAll;
    std::function<void()> OnAddCurrent;

private:
    wdg::DBGrid* m_grid = nullptr;
};

class TFFPlataOnline : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFPlataOnline(QObject* owner = nullptr);

    TFBOPlataOnline* Batch() const;
    TFFPlataOnlineAddDoc* AddDialog();
    QMenu* AddPaymentMenu();

    void FormCreate() override;
    void AddDetail() override;
    void ModifyDetail() override;
    void ActionList1Update() override;

    void acExportPlataOnlineExecute();
    void acVeziDocumentExecute();
    // One item of the add-payment menu.
    void AddNewPayment(const QString& action);

private:
    wdg::DataSource* m_candidates = nullptr;
    TFFPlataOnlineAddDoc* m_addDialog = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_acExport = nullptr;
    QAction* m_acDoc = nullptr;
};

} // namespace pv
