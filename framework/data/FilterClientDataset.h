#pragma once
// Filter and order of a list: the conditions and sort entries the user (or
// code) chose are worked into the dataset's base SELECT, which becomes the
// command text of its next open.
//
//   auto* f = new TFilterClientDataset(form);
//   f->SetClientDataSet(cds);
//   auto* nume = f->FilterFields()->Add();
//   nume->SetDisplayName("Nume"); nume->SetFilterExpression("P.Nume");
//   nume->SetFilterType(db::FieldType::String);
//   f->AddCondition("Nume", " like ", "ab", "ab");   // applies
//   cds->close(); cds->open();
//
// Values never become SQL of their own: strings are upper-cased and quoted
// with doubled quotes, numbers are parsed and written back as numbers, dates
// as the storage text both engines compare as a date; operands read from a
// filter file must be one of the dialog's operands.
//
// A date field's expression takes the condition's operand and value at
// "##"; or it names a column as "#days(N.Data)#", compared by calendar days
// (" = " matches any time of that day: from its midnight up to the next one).

#include "framework/data/BeforeOpenHook.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/dataset/DataSet.h"
#include "platform/db/DbTypes.h"

namespace pv {

class TFFilterClientDataSetForm;

class TFilterField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(QString FilterExpression READ FilterExpression WRITE SetFilterExpression)
    Q_PROPERTY(QString LookupName READ LookupName WRITE SetLookupName)
    Q_PROPERTY(QString LookupKey READ LookupKey WRITE SetLookupKey)
    Q_PROPERTY(bool NoOperand READ NoOperand WRITE SetNoOperand)
    Q_PROPERTY(bool NotVisible READ NotVisible WRITE SetNotVisible)

public:
    Q_INVOKABLE explicit TFilterField(QObject* owner = nullptr) : QObject(owner) {}

    QString DisplayName() const { return m_displayName; }
    void SetDisplayName(const QString& v) { m_displayName = v; }
    QString FilterExpression() const { return m_filterExpression; }
    void SetFilterExpression(const QString& v) { m_filterExpression = v; }
    db::FieldType FilterType() const { return m_filterType; }
    void SetFilterType(db::FieldType t) { m_filterType = t; }
    ds::DataSet* LookupDataSource() const { return m_lookup; }
    void SetLookupDataSource(ds::DataSet* d) { m_lookup = d; }
    QString LookupName() const { return m_lookupName; }
    void SetLookupName(const QString& v) { m_lookupName = v; }
    QString LookupKey() const { return m_lookupKey; }
    void SetLookupKey(const QString& v) { m_lookupKey = v; }
    bool NoOperand() const { return m_noOperand; }
    void SetNoOperand(bool v) { m_noOperand = v; }
    bool NotVisible() const { return m_notVisible; }
    void SetNotVisible(bool v) { m_notVisible = v; }

    // Copies every property but NoOperand.
    void Assign(const TFilterField& other);

private:
    QString m_displayName;
    QString m_filterExpression;
    db::FieldType m_filterType = db::FieldType::String;
    QPointer<ds::DataSet> m_lookup;
    QString m_lookupName;
    QString m_lookupKey;
    bool m_noOperand = false;
    bool m_notVisible = false;
};

class TOrderField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(QString OrderExpression READ OrderExpression WRITE SetOrderExpression)

public:
    Q_INVOKABLE explicit TOrderField(QObject* owner = nullptr) : QObject(owner) {}
    QString DisplayName() const { return m_displayName; }
    void SetDisplayName(const QString& v) { m_displayName = v; }
    QString OrderExpression() const { return m_orderExpression; }
    void SetOrderExpression(const QString& v) { m_orderExpression = v; }

private:
    QString m_displayName;
    QString m_orderExpression;
};

// An owned collection of items of one kind, in the order they were added.
template <class T>
class TFieldCollection {
public:
    explicit TFieldCollection(QObject* owner) : m_owner(owner) {}
    T* Add()
    {
        auto* item = new T(m_owner);
        m_items.append(item);
        return item;
    }
    int Count() const { return int(m_items.size()); }
    T* Items(int i) const { return m_items.at(i); }
    T* operator[](int i) const { return m_items.at(i); }
    // The item of that display name (exact), or null.
    T* Find(const QString& displayName) const
    {
        for (T* t : m_items)
            if (t->DisplayName() == displayName)
                return t;
        return nullptr;
    }
    void Clear()
    {
        qDeleteAll(m_items);
        m_items.clear();
    }

private:
    QObject* m_owner;
    QList<T*> m_items;
};
using TFilterFields = TFieldCollection<TFilterField>;
using TOrderFields = TFieldCollection<TOrderField>;

// One chosen condition.
struct TFilterFieldResult {
    TFilterField* Field = nullptr;
    QString Operand;   // " = ", " like ", " is null " ... or a text given by code
    QVariant Value;
    QString Text;      // the shown text
};

// One chosen sort entry: its field and its text, caption + " (asc)" or " (desc)".
struct TOrderEntry {
    TOrderField* Field = nullptr;
    QString Text;
};

using TStringFunction = std::function<QString(const QString& vFrom)>;
using TDoubleStringFunction = std::function<QString(const QString& vFilter, const QString& vFrom)>;

class TFilterClientDataset : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool NoRecords READ NoRecords WRITE SetNoRecords)
    Q_PROPERTY(bool WarnIfNotFiltered READ WarnIfNotFiltered WRITE SetWarnIfNotFiltered)
    Q_PROPERTY(bool UseParam READ UseParam WRITE SetUseParam)
    Q_PROPERTY(bool NoOrderBy READ NoOrderBy WRITE SetNoOrderBy)

public:
    Q_INVOKABLE explicit TFilterClientDataset(QObject* owner = nullptr);
    ~TFilterClientDataset() override;

    // The SQL operands of the dialog, in the order of its operand choice.
    static const QStringList& SqlOperands();
    // Their captions (" = " ... " starts with " ... " is null ").
    static const QStringList& OperandCaptions();

    ds::DataSet* ClientDataSet() const { return m_hook.dataSet(); }
    // Keeps the dataset's own BeforeOpen handler and installs the filter's.
    void SetClientDataSet(ds::DataSet* d);

    TFilterFields* FilterFields() { return &m_filterFields; }
    TOrderFields* OrderFields() { return &m_orderFields; }

    bool Active() const { return m_active; }
    void SetActive(bool v) { m_active = v; }
    bool NoRecords() const { return m_noRecords; }
    // Stores the value and, with a dataset, applies at once.
    void SetNoRecords(bool v);
    bool WarnIfNotFiltered() const { return m_warnIfNotFiltered; }
    void SetWarnIfNotFiltered(bool v) { m_warnIfNotFiltered = v; }
    bool UseParam() const { return m_useParam; }
    void SetUseParam(bool v) { m_useParam = v; }
    bool NoOrderBy() const { return m_noOrderBy; }
    void SetNoOrderBy(bool v) { m_noOrderBy = v; }

    TStringFunction OnTranslate;
    TDoubleStringFunction OnFilterValue;
    // Business objects hand themselves in: their TranslateText becomes OnTranslate.
    Q_INVOKABLE void SetOnTranslate(QObject* translator);

    // Takes the base SELECT (once) from the dataset's data request.
    void EnsureDialog();
    QString BaseSQL() const { return m_baseSQL; }

    // Adds a chosen condition for the offered field of that display name
    // (nothing when there is none), then applies.
    void AddCondition(const QString& fieldDisplayName, const QString& operand, const QString& valueText,
                      const QVariant& value);
    // The same without applying; the shown text given whole. False when the
    // field is not offered.
    bool AddConditionEntry(const QString& fieldDisplayName, const QString& operand, const QString& text,
                           const QVariant& value);
    const QList<TFilterFieldResult>& Conditions() const { return m_conditions; }
    void RemoveCondition(int index);
    // Sort entries: added ascending; ToggleOrder flips one.
    bool AddOrder(const QString& displayName);
    void RemoveOrder(int index);
    void ToggleOrder(int index);
    const QList<TOrderEntry>& Orders() const { return m_orders; }

    QString GetFilterText() const;
    bool CommandTextChanged() const;
    void ClearConditions();
    void ClearOrder();
    void RestoreCommandText();
    // Builds and sets the command text (or the "Filter"/"Order" parameters).
    // Throws EAbort when the user declines an empty filter.
    void Apply();
    QString TranslateText(const QString& text) const;
    static QString DateToSQLText(const QDate& date);

    QString BuildWhere();
    QString BuildOrderBy() const;
    QString ConditionValueText(const TFilterFieldResult& c) const;
    QString RewriteSQL(const QString& base, const QString& where, const QString& orderBy) const;

    // Filter files (*.flt): one line per chosen condition.
    void SaveFilterToFile(const QString& fileName) const;
    void LoadFilterFromFile(const QString& fileName);
    QString FilterFolder() const { return m_filterFolder; }
    void SetFilterFolder(const QString& f) { m_filterFolder = f; }

    // Asked on every open while Active is set: true goes on (the choice
    // is applied), false ends the open silently. The dialog installs it;
    // without one an Active open applies what is chosen.
    std::function<bool()> OnExecute;

private:
    void beforeOpen(ds::DataSet& d);

    BeforeOpenHook m_hook;
    TFilterFields m_filterFields{this};
    TOrderFields m_orderFields{this};
    QList<TFilterFieldResult> m_conditions;
    QList<TOrderEntry> m_orders;
    bool m_active = false;
    bool m_noRecords = false;
    bool m_inNoRecords = false;
    bool m_warnIfNotFiltered = false;
    bool m_useParam = false;
    bool m_noOrderBy = false;
    bool m_baseTaken = false;
    QString m_baseSQL;
    QString m_filterFolder;
    QPointer<TFFilterClientDataSetForm> m_dialog;
};

// Where the conditions of a SELECT go: the "--filtru--" marker (any case)
// or the first GROUP or ORDER keyword of the outer statement; -1 when there
// is none. Strings, comments and subqueries are skipped.
int FilterInsertionPoint(const QString& sql);
// The first ORDER keyword of the outer statement, or -1.
int OuterOrderPosition(const QString& sql);
// True when the outer statement has a WHERE before pos (anywhere when pos < 0).
bool OuterWhereBefore(const QString& sql, int pos);
// The text before pos (the whole text when pos < 0) ready for " AND " and
// more conditions: the outer WHERE's own condition in brackets when it holds
// an OR, and a line break after a trailing line comment.
QString SqlTextBeforeWithOuterCondition(const QString& sql, int pos);
// One condition on the field's expression (no template): a text compared
// upper-cased and read as text, anything else as it stands.
QString FilterConditionText(const TFilterField* field, const QString& operand, const QString& value);

} // namespace pv
