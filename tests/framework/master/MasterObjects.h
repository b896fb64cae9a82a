/*
 * Gives the tests concrete business objects whose overrides are small enough to predict: keys come
 * from counters or constants, and calls are noted in public fields the tests read. The Q_INVOKABLE
 * methods can be reached by name through Qt's meta-object system, while the overrides are there
 * for the base classes to call. Keys travel downwards, from document to line to sub-line, so the
 * upper record needs its keys before a lower one is added. Amounts travel upwards, from the
 * sub-lines into the line's total.
 */
#pragma once
// Business objects the master tests bind their resources to.

#include <functional>

#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/data/BOMasterDetailDetail.h"
#include "framework/data/QivError.h"
#include "platform/dataset/Field.h"

namespace pv::test {

// A document list over T_Doc with its lines in T_Linie.
class TFBOTestMD : public pv::TFBOMasterDetail {
    Q_OBJECT
public:
    using TFBOMasterDetail::TFBOMasterDetail;
    int NextId = 100;
    // Runs for every line of the line walk.
    std::function<void()> OnRow;

    Q_INVOKABLE void PutIds()
    {
        Master()->fieldByName(QStringLiteral("IdSpatiu"))->setValue(1);
        Master()->fieldByName(QStringLiteral("IdDocument"))->setValue(NextId++);
    }
    Q_INVOKABLE void AddLine() { Detail()->append(); }
    Q_INVOKABLE void PutLineIds()
    {
        for (const char* key : {"IdSpatiu", "IdDocument"})
            Detail()->fieldByName(QLatin1String(key))->setValue(Master()->fieldByName(QLatin1String(key))->value());
    }

    QString GetMasterSQL() override
    {
        return QStringLiteral("select IdSpatiu, IdDocument, Nume, IsConfirmat, IsAnulat from T_Doc "
                              "where IdSpatiu = %d and IdDocument = %d");
    }
    void RecalculateDetailRow() override
    {
        // An empty std::function throws when called, and tests that set no row handler also save
        // documents.
        if (OnRow)
            OnRow();
    }
};

class TFBOTestMaster : public pv::TFBOMaster {
    Q_OBJECT
public:
    using TFBOMaster::TFBOMaster;
    QStringList Events;
    Q_INVOKABLE void PutIds()
    {
        Events << QStringLiteral("PutIds");
        Master()->fieldByName(QStringLiteral("IdSpatiu"))->setValue(1);
        // A constant key: a second new record saved in the same database would break the primary
        // key of T_Doc.
        Master()->fieldByName(QStringLiteral("IdDocument"))->setValue(200);
    }
    // Refuses a record without a name.
    Q_INVOKABLE void Check()
    {
        // Noted before the check, so refused calls are in the list too.
        Events << QStringLiteral("Check");
        if (Master()->fieldByName(QStringLiteral("Nume"))->asString().isEmpty())
            pv::RaiseError(QStringLiteral("Completati denumirea!"));
    }
    QString GetListSQL() override
    {
        return QStringLiteral("select IdSpatiu, IdDocument, Nume from T_Doc where IdSpatiu = %d and IdDocument = %d");
    }
};

// The line editor of the tests: notes what it was told and runs what the
// test gives it while "shown".
struct FakeLineEditor : public pv::IDetailDetailEditor {
    QList<bool> Editable;
    std::function<void()> OnShow;
    void setEditable(bool editable) override { Editable << editable; }
    int execModal() override
    {
        if (OnShow)
            OnShow();
        return 1;
    }
};

// A document over T_DDoc, its lines in T_DLinie and their sub-lines
// (amounts summed into the line's Total) in T_DSub.
class TFBOTestMDD : public pv::TFBOMasterDetailDetail {
    Q_OBJECT
public:
    using TFBOMasterDetailDetail::TFBOMasterDetailDetail;
    bool Editable = true;
    // Starts above the seeded keys, so new lines cannot collide with 10, 20 or 30.
    int NextLine = 100;
    int NextSub = 1000;
    int ClosedEditors = 0;
    int BeforeUpdatesChecks = 0;
    QVariant Sum;

    // The cast is unchecked: it holds only while the form is the one from CreateDetailForm, not
    // another kind set by a test.
    FakeLineEditor* Editor() const { return static_cast<FakeLineEditor*>(DetailForm()); }

    Q_INVOKABLE void PutLineIds()
    {
        for (const char* key : {"IdSpatiu", "IdDocument"})
            Detail()->fieldByName(QLatin1String(key))->setValue(Master()->fieldByName(QLatin1String(key))->value());
        Detail()->fieldByName(QStringLiteral("IdLinie"))->setValue(NextLine++);
    }

    bool IsDetailDetailEditable() override { return Editable; }
    void CreateDetailForm() override { SetDetailForm(new FakeLineEditor); }
    QString GetDetailDetailFilter() override
    {
        const pv::ds::Field* key = Detail()->findField(QStringLiteral("IdLinie"));
        if (!Detail()->isActive() || !key || key->isNull())
            return QStringLiteral("1 = 0");
        return QStringLiteral("IdLinie = %1").arg(key->asInteger());
    }
    void InitDetailDetailRow() override
    {
        DetailDetail()->fieldByName(QStringLiteral("IdSub"))->setValue(NextSub++);
        for (const char* key : {"IdSpatiu", "IdDocument", "IdLinie"})
            DetailDetail()->fieldByName(QLatin1String(key))->setValue(Detail()->fieldByName(QLatin1String(key))->value());
    }
    // Starts from zero each time, so recalculating twice does not add the amounts twice.
    void BeginDetailDetailTotals() override { Sum = 0.0; }
    void AddDetailDetailRowToTotals() override
    {
        Sum = Sum.toDouble() + DetailDetail()->fieldByName(QStringLiteral("Suma"))->asFloat();
    }
    // Sets the field without calling edit, so putting the line into a state that accepts the value
    // is left to the caller.
    void WriteDetailDetailTotals() override { Detail()->fieldByName(QStringLiteral("Total"))->setValue(Sum); }
    void AfterDetailFormClosed() override { ++ClosedEditors; }
    void CheckBeforeUpdates() override { ++BeforeUpdatesChecks; }
};

} // namespace pv::test
