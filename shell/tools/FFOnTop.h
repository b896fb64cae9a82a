#pragma once
// The backdrop laid over the desktop while a modal form is being made: a
// borderless, always-on-top, maximised window, slightly transparent, that
// shows a copy of the screen taken when it is created.

#include <QPixmap>
#include <QWidget>

namespace pv {

class TFFOnTop : public QWidget {
    Q_OBJECT
public:
    explicit TFFOnTop(QWidget* parent = nullptr);

    QPixmap Backdrop;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pv
