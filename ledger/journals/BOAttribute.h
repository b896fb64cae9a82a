#pragma once
// Formula attributes (_C_Attribute) with their typed parameters
// (_C_AttributeParam), kept by administrators (the right of "Atribute").
// Every save runs _C_DoAttrFunction inside its transaction, which checks the
// formula and keeps the expression the reports use
// (ledger/database/FormulaAttributes.h); a formula that does not pass rolls
// the whole save back.

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOAttribute : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();

    // "Valideaza formula": runs the current attribute's formula as it
    // stands on the screen (saved or not) against the database, asks the
    // parameter values when it has parameters (TFFAttributeParams; on
    // "Renunta" they stay empty) and shows the one-row result "Rezultat".
    // The values are bound, never put into the text; nothing is written.
    Q_INVOKABLE void ValidateFormula();

    // The result of the formula for the given parameter values, in the
    // order of TestParams(); what ValidateFormula shows.
    QVariant TestFormula(const QList<QVariant>& values);
    // The parameters the formula uses, in their order of first appearance,
    // each with its declared type: "Cod varchar".
    QList<QPair<QString, QString>> TestParams();

private:
    struct Test {
        QString sql;
        QList<QPair<QString, QString>> params;
    };
    Test BuildTest();
};

} // namespace pv
