#pragma once
// The filterable record picker: up to three filter boxes over a grid of the
// dataset, "Adauga (F12)" (the default button) and "Inchide (esc)". Typing
// in a box filters the rows whose field begins with the typed text (case
// ignored); the text is matched as it stands, so a quote, "%" or "_" typed
// in the box is an ordinary character. An empty box, or one holding only
// "%" or "_", shows every row.
//
//   std::unique_ptr<TFFLookupForm> picker(TFFLookupForm::Create1(owner, true, "Nume", "Parteneri", ds));
//   if (RunModal(*picker) == QDialog::Accepted) ... // ds stands on the choice
//
// The picker hides itself on close; the caller frees it or keeps it for the
// next use (KeepFilterText then shows the last filter text again).

#include <QList>
#include <QString>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds
namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

struct TLookupFilter {
    QString Caption;    // the text of the box's label
    QString FieldName;  // the field the box filters
    QLineEdit* Edit = nullptr; // the box (filled in by the picker)
};
using TLookupArray = QList<TLookupFilter>;

TLookupFilter MakeLookupFilter(const QString& Caption, const QString& FieldName);

class TFFLookupForm : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFLookupForm(QObject* owner = nullptr);

    // One filter box labelled Caption on FieldName (empty: the first
    // visible column); "Adauga" closes the picker when CloseWhenAdded.
    void UseOneFilter(const QString& Caption, const QString& FieldName, bool CloseWhenAdded);
    // One filter box on FilterFieldName (empty: the first visible column).
    static TFFLookupForm* Create1(QObject* Owner, bool CloseOnAdd, const QString& FilterFieldName,
                                  const QString& Caption, ds::DataSet* DataSet);
    // One box per entry (the first three).
    static TFFLookupForm* Create2(QObject* Owner, bool CloseOnAdd, const TLookupArray& Filters,
                                  const QString& Caption, ds::DataSet* DataSet);

    bool CloseOnAdd = false;
    QString FilterFieldName;
    TLookupArray Filters;
    std::function<void(QObject* Sender)> OnAdd;
    bool KeepFilterText = false;
    int SearchColumnIndex = -1;
    bool GridPrepared = false;

    QWidget* TopPanel = nullptr;
    QLabel* lbFiltrareTitle = nullptr; // "Filtrare"
    QLabel* lbFiltrare = nullptr;
    QLabel* lbFiltrare2 = nullptr;
    QLabel* lbFiltrare3 = nullptr;
    QLineEdit* edFiltrare1 = nullptr;
    QLineEdit* edFiltrare2 = nullptr;
    QLineEdit* edFiltrare3 = nullptr;
    wdg::DataSource* dsLookup = nullptr;
    wdg::DBGrid* cxGrid1 = nullptr;
    QAction* acCancel = nullptr;
    QAction* acAdauga = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnAdauga = nullptr;
    QTimer* Timer1 = nullptr;

    // One column per field, titles centred, no column wider than 500
    // pixels; SearchColumnIndex becomes the first visible column. Once.
    virtual void PrepareGrid();
    // The filter after a change of one of the boxes (only that box counts).
    virtual void FilterChanged(QLineEdit* Box);
    // The field the filter of the first box acts on (nullptr: none).
    ds::Field* SearchField() const;

    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void done(int r) override;
    void CloseWith(int Result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AdaugaExecute();
    void UpdateAddEnabled();
    void LoadLayoutsQuietly();
    QList<QLineEdit*> Boxes() const { return {edFiltrare1, edFiltrare2, edFiltrare3}; }
    QList<QLabel*> BoxLabels() const { return {lbFiltrare, lbFiltrare2, lbFiltrare3}; }
};

} // namespace pv
