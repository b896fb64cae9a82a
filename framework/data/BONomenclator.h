#pragma once
// Nomenclatures: small lists over one table, or over the elements of one
// named dictionary of _ElemDictionar, that documents, partners and products
// point at (VAT rates, countries, counties, towns, packagings, ...). They
// differ only in data, so they are kinds of one family: each kind's
// resource gives the list's query, fields and statements, and, as
// attributes of its root, the rules below (docs/recipes.md, "Adding a nomenclature").

#include <QStringList>

#include "framework/data/BOMaster.h"

namespace pv {

// The rules of the nomenclature families, read from their kinds' data: the
// single lists below and the master-detail dictionaries of the subsystems
// share them.
namespace nomenclator {
// A new row: its key from the counter (when both are named), the
// installation's location (when the field is named), then the defaults
// ("IsActiv=0;IdTara=2").
void PutNewRow(ds::DataSet* DataSet, const QString& KeyField, const QString& KeyCounter,
    const QString& HostLocationField, const QString& Defaults);
// Raises the message of the first required field missing
// ("Nume=Introduceti numele!|IdJudet=Introduceti judetul"); `Trim` tests
// texts without their blanks.
void CheckRequired(ds::DataSet* DataSet, const QString& Checks, bool Trim = true);
// Closes and reopens the lists named ("qRegiune;FBODictionary.Judet"): the
// object's own datasets or the dictionary's shared lookups.
void ReopenLookups(QObject* Owner, const QString& Lookups);
} // namespace nomenclator

class TFBONomenclator : public TFBOMaster {
    Q_OBJECT
    // The key column of a new row and the counter it comes from.
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString KeyCounter READ KeyCounter WRITE SetKeyCounter)
    // The field a new row's installation location goes into (the host
    // location of the dictionary), for lists kept per location; empty: none.
    Q_PROPERTY(QString HostLocationField READ HostLocationField WRITE SetHostLocationField)
    // The values a new row starts with: "IsActiv=0;IdTara=2".
    Q_PROPERTY(QString Defaults READ Defaults WRITE SetDefaults)
    // The required fields, asked in order when a row is accepted:
    // "Nume=Introduceti numele!|IdJudet=Introduceti judetul".
    Q_PROPERTY(QString Checks READ Checks WRITE SetChecks)
    // Texts are trimmed before the required test (a name of blanks is
    // missing); false tests them as typed.
    Q_PROPERTY(bool TrimChecks READ TrimChecks WRITE SetTrimChecks)
    // The "DA" / "nu" texts of the flag columns pass through the translation.
    Q_PROPERTY(bool TranslateFlags READ TranslateFlags WRITE SetTranslateFlags)
    // The lists the lookup fields read, re-read when the dictionaries are
    // initialised: datasets of the object or shared lookups of the
    // dictionary ("qRegiune;FBODictionary.Judet").
    Q_PROPERTY(QString Lookups READ Lookups WRITE SetLookups)

public:
    using TFBOMaster::TFBOMaster;

    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString& v) { m_keyField = v; }
    QString KeyCounter() const { return m_keyCounter; }
    void SetKeyCounter(const QString& v) { m_keyCounter = v; }
    QString HostLocationField() const { return m_hostLocationField; }
    void SetHostLocationField(const QString& v) { m_hostLocationField = v; }
    QString Defaults() const { return m_defaults; }
    void SetDefaults(const QString& v) { m_defaults = v; }
    QString Checks() const { return m_checks; }
    void SetChecks(const QString& v) { m_checks = v; }
    bool TrimChecks() const { return m_trimChecks; }
    void SetTrimChecks(bool v) { m_trimChecks = v; }
    bool TranslateFlags() const { return m_translateFlags; }
    void SetTranslateFlags(bool v) { m_translateFlags = v; }
    QString Lookups() const { return m_lookups; }
    void SetLookups(const QString& v) { m_lookups = v; }

    void InitializeDictionary() override;

    // A new row: its key from the counter, then the defaults.
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // The required fields in order; the first one missing raises its message.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();

    // A flag column shown "DA" for 1 and "nu" for anything else; typing
    // exactly "DA" stores 1, any other text 0.
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);

private:
    QString m_keyField;
    QString m_keyCounter;
    QString m_hostLocationField;
    QString m_defaults;
    QString m_checks;
    bool m_trimChecks = true;
    bool m_translateFlags = false;
    QString m_lookups;
};

// A nomenclature kept as the elements of one named dictionary of
// _ElemDictionar (DCI names, packagings, departments, delivery and payment
// modes, causes of stock adjustments, regions). The dictionary's id is
// looked up by name when the object is made ("Nu exista dictionarul " and
// the name when it is missing) and is the list's parameter IdDictionar and
// the IdDic of every new element; keys come from the one counter of the
// elements, "ElemDic", whichever dictionary they belong to.
class TFBONomenclatorElem : public TFBONomenclator {
    Q_OBJECT
    Q_PROPERTY(QString Dictionary READ Dictionary WRITE SetDictionary)

public:
    using TFBONomenclator::TFBONomenclator;

    QString Dictionary() const { return m_dictionary; }
    void SetDictionary(const QString& v) { m_dictionary = v; }
    int IdDic() const { return m_idDic; }

    Q_INVOKABLE void BOManager_M_OnPutMasterId();

protected:
    void DataModuleCreate() override;

private:
    QString m_dictionary;
    int m_idDic = 0;
};

} // namespace pv
