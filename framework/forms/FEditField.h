#pragma once
// The memo editor of one text field: a data-aware memo over the field's
// dataset, captioned with the field's display name. Edits go to the field
// (the dataset is put in edit state as usual); what is typed is written to
// the field also when the window is closed while the memo has the focus.
// The window frees itself after closing: use Execute, which shows it
// modally.

#include <QDialog>
#include <QPointer>

namespace pv::ds {
class Field;
}
namespace pv::wdg {
class DataSource;
class DBMemo;
} // namespace pv::wdg

namespace pv {

class TFFEditField : public QDialog {
    Q_OBJECT
public:
    TFFEditField(QObject* Owner, ds::Field* Field);

    // Makes the editor on the field, shows it modally and lets it free
    // itself.
    static void Execute(QObject* Owner, ds::Field* Field);

    wdg::DataSource* DataSource1 = nullptr;
    wdg::DBMemo* DBMemo1 = nullptr;

    void done(int r) override;
};

} // namespace pv
