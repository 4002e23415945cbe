#pragma once
// The keypad's backlight frame (on the keypad editor's "Instellingen" tab):
// the two programmed levels, by day and by night (MODINFO5 and MODINFO6,
// the word at line 4), the members whose Set sends the backlight to either
// level (lines 40 and 41), and a direct level for testing.
//
// Window thread only; made by the keypad editor (frAQP.h), lives as long
// as it does. Its DoRefill is the keypad editor's DoRefillB: a line handed
// to the picker from here.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

class TfAQPBackLight : public QWidget, public TEditorState {
public:
    TfAQPBackLight(QWidget *owner, TEditorPage &page);

    void CreateTheFrame() {}
    void ActivateTheFrame() { LoadBackLight(); }
    void LoadBackLight();
    // The levels' word, both lines, then LoadBackLight.
    void ProgBackLight();
    // The test slider shows level; nothing is sent.
    void ShowTestLevel(int level);

    TEditorLines lines;

    // ---- controls (component names) ----
    QSlider *tbBackLightDay = nullptr, *tbBackLightNight = nullptr, *tbBacklightTest = nullptr;
    QLabel *lblBackLightDay = nullptr, *lblBackLightNight = nullptr, *lblBacklightTest = nullptr;
    QPushButton *btnBackLightMax = nullptr, *btnBackLightOff = nullptr, *btnAskBackLight = nullptr;

private:
    void build();
    void storeLevel(const char *field, int value);
    void sendLevels();

    TEditorPage &m_page;
    TSettingTrackBar *dayBar = nullptr, *nightBar = nullptr, *testBar = nullptr;
};
