#pragma once
// The small borderless window that batch operations show while they loop:
// one circle bar, always on top, centred on the main window.
//
//   TFProgress progress;            // visible at once
//   progress.CircleBar1->SetProgress(0);
//   for (...) { ...; progress.CircleBar1->SetProgress(std::min(99, pct)); }

#include <QWidget>

namespace pv {

class TCircleBar;

class TFProgress : public QWidget {
    Q_OBJECT
public:
    // No owner: the window is a top-level window of its own.
    explicit TFProgress(QWidget* parent = nullptr);

    TCircleBar* CircleBar1 = nullptr;
};

} // namespace pv
