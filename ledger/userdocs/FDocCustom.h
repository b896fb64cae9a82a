#pragma once
// The documents of one user-defined type (TFFDocCustom), opened by the
// type's own command: the list, and the document page whose editors are
// made from the fields of the document's version each time it is shown
// (a label with the field's code and an edit box or a list of its lookup,
// one row each, under the fixed "Numar", "Data", "Confirmat" and
// "Anulat") and freed when the list is shown again. The lines grid takes
// the version's line fields; a lookup column shows the text of the key.

#include <QList>
#include <QPointer>

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBODocCustom;

namespace ds {
class DataSet;
class Field;
} // namespace ds
namespace wdg {
class DataSource;
class DBCheckBox;
} // namespace wdg

class TFFDocCustom : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocCustom(QObject* owner = nullptr);
    TFBODocCustom* Doc() const;

    Q_INVOKABLE void SetTipDocumentCustom(int IdTipDocumentCustom);
    void BuildFieldControls();
    void FreeFieldControls();
    // The text a lines column of a lookup shows for a stored key (empty
    // when null or not in the list).
    QString LookupFieldGetText(int LookupId, const QVariant& Key);
    void StergeDocument();

    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void FormCreate() override;
    void ShowDetailView() override;
    void ShowListView() override;
    void SetDetailEditable() override;
    void SetNewMasterEditable() override;

    // The editors made for the version's header fields, in field order.
    QList<QWidget*> FieldControls() const { return m_controls; }

private:
    QWidget* m_pnl = nullptr;
    wdg::DataSource* m_dsDocument = nullptr;
    wdg::DBCheckBox* m_confirmat = nullptr;
    wdg::DBCheckBox* m_anulat = nullptr;
    QList<QWidget*> m_controls;
    QList<QPointer<QObject>> m_built;
    void applyLines();
};

void RegisterDocCustomClasses();

} // namespace pv
