#pragma once

#include <QMainWindow>

// The main window. For now it only holds the title and the version; the
// register tree, menus and frames live here as they are built.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
};
