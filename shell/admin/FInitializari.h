#pragma once
// "Initializari": the host firm (with "Editeaza" for its partner card), the
// own locations of its work points, the settings with their dated values
// and the application parameters with theirs. The settings grid is the list
// grid of the base (DBGrid1).

#include "framework/forms/FMaster.h"

class QPlainTextEdit;

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DBLookupCombo;
}

namespace pv {

class TFBOInitializari;

class TFFInitializari : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFInitializari(QObject* owner = nullptr);

    TFBOInitializari* BOInitializari() const;
    wdg::DBGrid* grdPunctLucru() const { return m_grdPunctLucru; }
    wdg::DBGrid* grdDetail() const { return m_grdDetail; }
    wdg::DBGrid* grdParametrii() const { return m_grdParametrii; }
    wdg::DBGrid* grdParametriiDetail() const { return m_grdParametriiDetail; }
    wdg::DBLookupCombo* cbFirmaGazda() const { return m_cbFirma; }
    QAction* acEditeaza() const { return m_acEditeaza; }

    void FormCreate() override;
    Q_INVOKABLE void acEditeazaExecute();

    // The editor of a value by its row's attribute parameter: free text
    // without one; else the list or tree picker of the parameter's lookup
    // (positioned on the current value, under the grid's current cell), or
    // the first value of its procedure. The row is posted afterwards.
    void EditAttributeValue(wdg::DBGrid* Grid, ds::DataSet* DataSet, const QString& ValueFieldName);
    // The editor on the focused grid's value column (Ctrl+Enter in a grid,
    // or the "Valoare" commands of the parameters).
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
    QAction* acValoare() const { return m_acValoare; }
    QAction* acValoareMin() const { return m_acValoareMin; }
    QAction* acValoareMax() const { return m_acValoareMax; }

private:
    void hostFirmChosen();

    wdg::DataSource* m_dsFirmaGazda = nullptr;
    wdg::DataSource* m_dsFirma = nullptr;
    wdg::DataSource* m_dsPunctLucru = nullptr;
    wdg::DataSource* m_dsDetail = nullptr;
    wdg::DataSource* m_dsParametrii = nullptr;
    wdg::DataSource* m_dsParametriiDetail = nullptr;
    wdg::DBGrid* m_grdPunctLucru = nullptr;
    wdg::DBGrid* m_grdDetail = nullptr;
    wdg::DBGrid* m_grdParametrii = nullptr;
    wdg::DBGrid* m_grdParametriiDetail = nullptr;
    wdg::DBLookupCombo* m_cbFirma = nullptr;
    QAction* m_acEditeaza = nullptr;
    QAction* m_acValoare = nullptr;
    QAction* m_acValoareMin = nullptr;
    QAction* m_acValoareMax = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace pv
