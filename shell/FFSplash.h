#pragma once
// The start-up window: borderless, on top, centred, with the product name,
// the edition and the maker's rights, shown while the connection and the
// login are prepared. It steps aside (hides) whenever another window of
// the program shows (the login, the choice of database, a message), so it
// never covers a window that waits for the user; ShowNow brings it back.

#include <QWidget>

namespace pv {

class TFFSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFFSplash(QWidget* parent = nullptr);
    // Shows the window at once (painted before the next step runs).
    void ShowNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The splash of the running start-up (nullptr outside it).
TFFSplash* FFSplash();
void SetFFSplash(TFFSplash* splash);

} // namespace pv
