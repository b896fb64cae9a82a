#pragma once
// The installation's settings: the host firm, the own locations of the host
// firm's work points, the settings of _Initializari with their dated values
// and the application parameters of _AppParam with theirs. Settings, the
// host firm and work points are edited in place only (no row is added or
// removed); values whose kind makes them SQL elsewhere are checked here.

#include "framework/data/BO.h"

namespace pv {

class TFBOInitializari : public TFBO {
    Q_OBJECT

public:
    using TFBO::TFBO;

    ds::DataSet* Master() const;
    ds::DataSet* FirmaGazda() const;
    ds::DataSet* PunctLucru() const;
    ds::DataSet* Detail() const;
    ds::DataSet* Parametrii() const;
    ds::DataSet* ParametriiDetail() const;

    void DataModuleCreate() override;
    // Reopens every list, then shows the dated values of the current
    // setting and parameter.
    void RefreshData() override;
    // Makes another firm the host firm: saved at once, then every list is
    // read again (the work points are the new firm's).
    void ChangeHostFirm(int IdFirma);
    // The dated values follow the current setting and parameter.
    void FilterDetails();

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void RefuseRowChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParametriiAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValoareSetText(pv::ds::Field* Sender, const QString& Text);
    // A value shows through the attribute parameter of its setting or
    // parameter (an id as its looked-up name); edited, it shows as stored.
    Q_INVOKABLE void SettingValueGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void ParameterValueGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);

    // The attribute parameter of the row of a list (for the dated lists, of
    // their setting or parameter); null when it has none.
    QVariant AttributeParamOf(ds::DataSet* DataSet) const;
    Q_INVOKABLE void PunctLucruBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParametriiNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParametriiBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParametriiDetailNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ParametriiDetailBeforePost(pv::ds::DataSet* DataSet);

private:
    ds::DataSet* dataSet(const char* name) const;
};

} // namespace pv
