#pragma once
// "Machete rapoarte": the join hierarchies of the declared objects. A root
// ("Adauga ierarhie noua") or a child of the current link ("Adauga copil")
// is made for the object chosen in the list and saved at once; the current
// link's alias and join condition are edited below the tree (a double click
// in "Camp master" adds "[p].column", in "Camp detaliu" "[c].column") and
// written by "Salveaza". "Sterge din ierarhie" asks, then deletes the link
// with everything below it. Changing them is the designer's right.

#include "framework/forms/FBaseForm.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace pv::reports {

class TFFViewLink : public pv::TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFViewLink(QObject* owner = nullptr);

    QTreeWidget* treeLegaturi = nullptr;
    QComboBox* cbView = nullptr;
    QLineEdit* edtAlias = nullptr;
    QPlainTextEdit* memoLinkSQL = nullptr;
    QListWidget* lstCampMaster = nullptr;
    QListWidget* lstCampDetaliu = nullptr;

    int CurrentLinkId() const;
    bool Save();
    // Double clicks in the column lists.
    void AppendParentColumn(const QString& column);
    void AppendChildColumn(const QString& column);

private:
    void readViews();
    void readLinks(int select = 0);
    void showLink();
    void addLink(bool child);
    void deleteLink();
    QTreeWidgetItem* findItem(int id) const;

    bool m_filling = false;
};

} // namespace pv::reports
