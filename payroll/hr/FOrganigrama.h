#pragma once
// The organisation chart's screen: the nodes of the chosen version as a
// list ("Functii") and drawn as a chart of levels with the staff of each
// node; a date picks the versions offered, and versions are added and
// removed from here.

#include <QColor>
#include <QVariant>

#include "framework/forms/FMaster.h"

class QComboBox;
class QDateEdit;
class QTreeWidget;
class QLabel;

namespace pv {

class TFBOOrganigrama;

class TFFOrganigrama : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFOrganigrama(QObject* owner = nullptr);

    TFBOOrganigrama* BOOrganigrama() const;
    QTreeWidget* Chart() const { return m_chart; }
    QComboBox* cbVersiune() const { return m_versions; }

    // The chart's image and colour of a node by its level (0 red, 1 aqua,
    // 2 lime, deeper yellow), and the tree's image (the level, at most 2).
    static int ChartImage(int level) { return level < 3 ? level : 3; }
    static QColor ChartColor(int level);
    static int TreeImage(int level) { return level < 2 ? level : 2; }

    void FormCreate() override;
    // Draws the nodes of the chosen version with the staff of each.
    void RebuildChart();
    void RefreshVersions(const QDateTime& date);
    void acSalveazaExecute() override;

    // The node the chart has focused (its IdFunctiuni, null when none) and
    // its level.
    QVariant FocusedNode() const;
    int FocusedLevel() const;
    // "Adauga functie subordonata": a child of the focused node, one level
    // deeper.
    void AddSubordinate();
    // "Sterge functie": asks, then deletes the focused node (saved with the
    // form's save).
    void DeleteFocused();
    // "Adauga functie in nomenclator": the HR dictionaries on the internal
    // functions, then their list read again.
    void AddToDictionary();
    // Gives a node another parent (null: a top node), as dragging it on
    // the chart does; a node never goes under its own branch.
    bool MoveNode(const QVariant& node, const QVariant& newParent);
    // The staff who held the focused node's function, listed under the
    // chart with the node's name above.
    void ShowStaff();
    wdg::DBGrid* StaffGrid() const { return m_staff; }

private:
    QDateEdit* m_date = nullptr;
    QComboBox* m_versions = nullptr;
    QTreeWidget* m_chart = nullptr;
    QLabel* m_staffTitle = nullptr;
    wdg::DBGrid* m_staff = nullptr;
    wdg::DataSource* m_dsStaff = nullptr;
    bool m_filling = false;
};

} // namespace pv
