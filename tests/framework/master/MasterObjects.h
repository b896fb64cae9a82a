#pragma once
// Business objects the master tests bind their resources to.

#include <functional>

#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"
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
        Master()->fieldByName(QStringLiteral("IdDocument"))->setValue(200);
    }
    // Refuses a record without a name.
    Q_INVOKABLE void Check()
    {
        Events << QStringLiteral("Check");
        if (Master()->fieldByName(QStringLiteral("Nume"))->asString().isEmpty())
            pv::RaiseError(QStringLiteral("Completati denumirea!"));
    }
    QString GetListSQL() override
    {
        return QStringLiteral("select IdSpatiu, IdDocument, Nume from T_Doc where IdSpatiu = %d and IdDocument = %d");
    }
};

} // namespace pv::test
