#pragma once
// The copy and paste buttons of a music player's eight channels, shared by
// the Nuvo and Sonos editors: "Kopieer" and "Plak" (paste disabled until a
// copy) in a row that ends in a stretch. The editor connects them to its
// own copy buffer. Window thread only.
class QHBoxLayout;
class QPushButton;
class QWidget;

QHBoxLayout *ChannelCopyButtons(QWidget *parent, QPushButton *&copy, QPushButton *&paste);
