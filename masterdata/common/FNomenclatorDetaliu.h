#pragma once
// The screen of a small master-detail dictionary (currencies, product types,
// explanations, routes, zones, document attributes): the list, and a record
// page whose editors of the head are data of the kind's resource, as the
// business object's rules are:
//
//   RecordEditors       "Nume=Nume|NumeLung=Nume lung|IsActiv=Activ=1/0"
//   OpenMasterOnCreate  the list shows its rows when the screen opens
//   ListDeletes         the list offers "Sterge" (and Ctrl+Del): the
//                       current row, after a question, is deleted by the
//                       object's own delete statement at once
//
// Each entry of RecordEditors is a field of the head and its caption. The
// field decides the editor: a lookup field a drop-down of its own list, a
// date a date box, a number a number box, anything else a text box. A third
// part makes a check box: the texts stored when checked and unchecked
// ("X;1/." checks on "X" or "1", stores "X" and "."), as on a grid's check
// box column.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFNomenclatorDetaliu : public TFFMasterDetail {
    Q_OBJECT
    Q_PROPERTY(QString RecordEditors READ RecordEditors WRITE SetRecordEditors)
    Q_PROPERTY(bool OpenMasterOnCreate MEMBER OpenMasterOnCreate)
    Q_PROPERTY(bool ListDeletes MEMBER ListDeletes)

public:
    explicit TFFNomenclatorDetaliu(QObject* owner = nullptr);

    QString RecordEditors() const { return m_recordEditors; }
    void SetRecordEditors(const QString& v) { m_recordEditors = v; }
    bool OpenMasterOnCreate = false;
    bool ListDeletes = false;

    QAction* acStergeMaster() const { return m_acStergeMaster; }
    // The list's current row, asked and then deleted and saved; a refused
    // delete leaves the row as it was.
    Q_INVOKABLE void acStergeMasterExecute();

    void FormCreate() override;
    void ActionList1Update() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void BuildRecordEditors();

    QString m_recordEditors;
    bool m_built = false;
    QAction* m_acStergeMaster = nullptr;
};

} // namespace pv
