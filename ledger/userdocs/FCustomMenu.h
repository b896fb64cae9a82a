#pragma once
// "Tipuri documente custom" (TFFCustomMenu): a borderless list of the
// user-defined document types by name; the first click (or double click)
// chooses one (ChosenTipDocumentCustom) and closes it.

#include "framework/forms/FBaseForm.h"

class QListWidget;

namespace pv {

class TFFCustomMenu : public TFFBaseForm {
    Q_OBJECT
    Q_PROPERTY(int ChosenTipDocumentCustom READ ChosenTipDocumentCustom)
    Q_PROPERTY(QString ChosenName READ ChosenName)

public:
    explicit TFFCustomMenu(QObject* owner = nullptr);
    int ChosenTipDocumentCustom() const { return m_chosen; }
    QString ChosenName() const { return m_name; }
    QListWidget* lbTipuri = nullptr;

private:
    int m_chosen = 0;
    QString m_name;
};

} // namespace pv
