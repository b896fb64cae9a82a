#pragma once
// Objects the business-object tests bind resources to.

#include <QObject>
#include <QStringList>
#include <functional>

#include "framework/data/BO.h"
#include "framework/data/ClassRegistry.h"
#include "platform/db/DbTypes.h"

namespace pv::test {

// A bare owner for resource texts: handlers of every shape.
class TProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList Calls;
    Q_INVOKABLE void Ok() { Calls << QStringLiteral("Ok"); }
    Q_INVOKABLE bool OkBool() { Calls << QStringLiteral("OkBool"); return true; }
    Q_INVOKABLE void OnDs(pv::ds::DataSet* d) { Calls << QStringLiteral("OnDs ") + d->objectName(); }
    Q_INVOKABLE void OnDs2(pv::ds::DataSet* d) { Calls << QStringLiteral("OnDs2 ") + d->objectName(); }
    Q_INVOKABLE void OnField(pv::ds::Field* f) { Calls << QStringLiteral("OnField ") + f->fieldName(); }
    Q_INVOKABLE void OnGetText(pv::ds::Field*, QString& text, bool) { text = QStringLiteral("<") + text + QStringLiteral(">"); }
    Q_INVOKABLE void Wrong(int) {}
};

// A document with a master, a detail, an auxiliary dataset kept out of the
// save, a plain dataset over a separate provider, and events that record
// themselves (and fail on request).
class TFBOTestDoc : public pv::TFBO {
    Q_OBJECT
public:
    using TFBO::TFBO;
    QStringList Events;
    QString FailIn;
    // Runs inside the save's transaction, after the apply.
    std::function<void()> InTransaction;

    TQivClientDataSet* Master() const { return Component<TQivClientDataSet>(QStringLiteral("Master")); }
    TQivClientDataSet* Detail() const { return Component<TQivClientDataSet>(QStringLiteral("Detail")); }
    TQivClientDataSet* Aux() const { return Component<TQivClientDataSet>(QStringLiteral("Aux")); }
    ds::DataSet* P() const { return Component<ds::DataSet>(QStringLiteral("P")); }
    ds::DataSet* NoUpdate() const { return Component<ds::DataSet>(QStringLiteral("NoUpdate")); }
    ds::DataSet* Loose() const { return Component<ds::DataSet>(QStringLiteral("Loose")); }

    using TFBO::SetNumericFormats;

    Q_INVOKABLE void DocBeforeUpdates()
    {
        PostPendingEdits();
        hit(QStringLiteral("BeforeUpdates"));
    }
    Q_INVOKABLE void DocBeforeUpdatesTran() { hit(QStringLiteral("BeforeUpdatesTran")); }
    Q_INVOKABLE void DocAfterUpdatesTran()
    {
        hit(QStringLiteral("AfterUpdatesTran"));
        if (InTransaction)
            InTransaction();
    }
    Q_INVOKABLE void DocAfterUpdates() { hit(QStringLiteral("AfterUpdates")); }
    Q_INVOKABLE void DocBeforeCancel() { hit(QStringLiteral("BeforeCancelUpdates")); }
    Q_INVOKABLE void DocAfterCancel() { hit(QStringLiteral("AfterCancelUpdates")); }

private:
    void hit(const QString& name)
    {
        Events << name;
        if (FailIn == name)
            throw pv::db::DbError(QStringLiteral("failure in ") + name);
    }
};

// Two document kinds of the test document, each with its own resource
// (BOTestDocIncasare.xml, BOTestDocPlata.xml): the way a family of document
// types is registered.
inline void RegisterTestDocKinds()
{
    RegisterClass<TFBOTestDoc>();
    RegisterKinds(QStringLiteral("TFBOTestDoc"),
                  {QStringLiteral("TFBOTestDocIncasare"), QStringLiteral("TFBOTestDocPlata")});
}

} // namespace pv::test
