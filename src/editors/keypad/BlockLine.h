#pragma once
// A row of a block of action lines that has one insert image for the whole
// block (the code keyboard's outputs, the card reader's actions): the
// detail label lblDetail<nr>, the on/off box cb<nr>, the replace image
// btnEdit<nr> and the remove image btnDelete<nr>; no caption and no insert
// image of its own. Window thread only.
#include "editors/ModuleEditorSteps.h"

TLineSetup BlockLine(QWidget *parent, int nr, const QString &deleteHint, const TLinePick &pick);
