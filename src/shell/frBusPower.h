#pragma once
// The bus power overview ("BusVoeding", editor key "BusPower"): a read-only
// tree with one item per bus power supply and, under it, the members it
// feeds with their load on the bus, the supply's item ending in the sum of
// those loads. Read through a private instance of the data module.
//
// Made by the dispatcher on first use (owner: the main window), lives
// until the window goes. Window thread only.
#include "shell/EditorPage.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;

class TframeBusPower : public QWidget {
public:
    explicit TframeBusPower(QWidget *owner);

    void CreateTheFrame() {}
    void ActivateTheFrame();
    void FillBusPowerTree();

    QTreeWidget *tvBusPower = nullptr;
    QPushButton *btnBack = nullptr;

private:
    TEditorPage page{this, QStringLiteral("TframeBusPower")};
};
