#pragma once
// The about box: product name, version and the server process id of the
// program's connection. The main window makes it once and shows it on
// demand; it writes lbVersion, the connection code writes lbSPID.

#include <QDialog>

class QLabel;
class QPushButton;

namespace pv {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* lbVersion = nullptr;
    QLabel* lbSPID = nullptr;
    QPushButton* OKButton = nullptr;

    // The version text the main window writes: "%d.%d.%d build %d".
    static QString VersionText(int major, int minor, int release, int build);
};

// The one about box of the process (made by the main window at start-up;
// null until then).
extern TAboutBox* AboutBox;

} // namespace pv
