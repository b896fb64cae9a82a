#pragma once
// Small master-detail dictionaries (currencies with their rates,
// explanations with their transaction types, document attributes with their
// document types, ...): the rules that differ only in data are attributes of
// the kind's root, as on the single-list nomenclatures:
//
//   KeyField / KeyCounter     a new head's key and its counter
//   HostLocationField         the field a new head's location goes into
//   Defaults                  "IsActiv=1;Calendar=0000000"
//   Checks                    the head's required fields: "Nume=Introduceti numele!|..."
//   DetailLinks               the head's fields a new line takes: "IdValuta" or "IdSpatiu;IdRutaLivrare"
//   DetailChecks              the line's required fields
//   Lookups                   the lists re-read when the dictionaries are initialised
//   LinesAlways               lines may be added whenever the list is open
//
// Lines are added and deleted while the list is open, at the installation
// the list belongs to and under the right to change (or always, with
// LinesAlways).

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBONomenclatorDetaliu : public TFBOMasterDetail {
    Q_OBJECT
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString KeyCounter READ KeyCounter WRITE SetKeyCounter)
    Q_PROPERTY(QString HostLocationField READ HostLocationField WRITE SetHostLocationField)
    Q_PROPERTY(QString Defaults READ Defaults WRITE SetDefaults)
    Q_PROPERTY(QString Checks READ Checks WRITE SetChecks)
    Q_PROPERTY(QString DetailLinks READ DetailLinks WRITE SetDetailLinks)
    Q_PROPERTY(QString DetailChecks READ DetailChecks WRITE SetDetailChecks)
    Q_PROPERTY(QString Lookups READ Lookups WRITE SetLookups)
    Q_PROPERTY(bool LinesAlways READ LinesAlways WRITE SetLinesAlways)

public:
    using TFBOMasterDetail::TFBOMasterDetail;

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
    QString DetailLinks() const { return m_detailLinks; }
    void SetDetailLinks(const QString& v) { m_detailLinks = v; }
    QString DetailChecks() const { return m_detailChecks; }
    void SetDetailChecks(const QString& v) { m_detailChecks = v; }
    QString Lookups() const { return m_lookups; }
    void SetLookups(const QString& v) { m_lookups = v; }
    bool LinesAlways() const { return m_linesAlways; }
    void SetLinesAlways(bool v) { m_linesAlways = v; }

    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    void InitializeDictionary() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    // Appends a line (the lines of a new head are opened first).
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();

protected:
    // Raises the message of the first required field of `dataSet` missing.
    static void CheckRequired(ds::DataSet* dataSet, const QString& checks);

private:
    bool lineRule(bool needsLines);

    QString m_keyField, m_keyCounter, m_hostLocationField, m_defaults, m_checks;
    QString m_detailLinks, m_detailChecks, m_lookups;
    bool m_linesAlways = false;
};

} // namespace pv
